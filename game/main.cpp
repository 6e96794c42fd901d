// tessella: the crossword game.
int main() { return 0; }

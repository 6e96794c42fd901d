// kinetor: the intro-animation player.
int main() { return 0; }

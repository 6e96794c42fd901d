// The play screen's side of the word rules: the board operations, the message
// boxes and the question box they call, the pause, the keyboard and the timer
// tick counter ClockTicks.
#pragma once

#include "game/model/wordrules.h"

class BoardUi : public RulesUi {
public:
    void DrawPedina(uint8_t CellaX, uint8_t CellaY, uint8_t Type) override;
    void DrawTypeCar(uint8_t CellaX, uint8_t CellaY, char c) override;
    int MessageBox(uint8_t k, int mx, const char* word) override;
    int AskBox(int x, int y, int dx, int dy, const char* text) override;
    void Pause(unsigned ms) override;
    bool KeyWaiting() override;
    int ReadKey() override;
    uint16_t Ticks() override;
    void ResetTicks() override;
};

// Installs the board as the rules' seam for as long as it lives.
class BoardUiScope {
public:
    BoardUiScope();
    ~BoardUiScope();
    BoardUiScope(const BoardUiScope&) = delete;
    BoardUiScope& operator=(const BoardUiScope&) = delete;

private:
    BoardUi ui_;
};

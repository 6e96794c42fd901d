// The intro animation's story, frame by frame: an empty setting bed, marble
// tesserae laid one after another in a spiral from the edge inwards, then a
// bronze-framed plaque on which the title "Tessella" lights up in gold and a
// glint runs across it, then a pause before the loop starts again.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace intro {

constexpr int kWidth = 320, kHeight = 200;

class Scene {
public:
    // Loads the title face; throws std::runtime_error when it cannot.
    explicit Scene(const std::string& face_file);

    int Frames() const;
    // Frame n (1 to Frames()): palette indices and the palette (0-255 scale,
    // multiples of 4, so that the 6-bit file palette keeps them exactly).
    std::vector<uint8_t> Pixels(int n) const;
    std::array<uint8_t, 768> Palette(int n) const;

private:
    std::vector<float> title_;   // coverage of the title on the plaque, 0 to 1
    int title_x0_ = kWidth, title_x1_ = 0;   // its first and last column
};

}  // namespace intro

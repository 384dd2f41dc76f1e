// The artwork of the four skin pictures of the themes "Luna" (blue) and "MetalLuna" (silver): one
// description of every cell, painted in palette indices, and one palette per family, so both
// families share the same shapes in their own colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace luna_art {

enum class Family { Blue, Silver };
enum class Sheet { Main, Second };

struct Skin {
  std::string Name;  // the resource name, "XP_MAIN" ...
  int32_t Width = 0, Height = 0;
  std::vector<uint8_t> Indices;  // Height rows of Width palette indices; index 0 is the key colour
  std::vector<uint8_t> Palette;  // 256 RGB triples
};

Skin Paint(Family F, Sheet S);
// The four skins in resource order: XP_MAIN, XP_MAIN1, XP_METAL_MAIN, XP_METAL_MAIN1.
std::vector<Skin> AllSkins();
// The PCX file of a skin (version 5, run-length encoded, palette at the end).
std::vector<uint8_t> PcxBytes(const Skin& S);

}  // namespace luna_art

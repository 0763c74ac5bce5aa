/*
 * Maps a colour number from 1 to 16 onto kKitColours and builds the kit drawn in it: shirt and
 * socks in the colour, white shorts on dark colours and dark shorts on light ones.
 */
#include "Kits.h"

namespace kivrano::pictures {

TColor32 KitColour(int number) { return ToColor32(kKitColours.at(static_cast<size_t>(number - 1)).Color); }

TKit KitFor(int number) {
  // Numbers outside 1..16 make at() throw std::out_of_range.
  const TKitColour& k = kKitColours.at(static_cast<size_t>(number - 1));
  const TColor32 colour = ToColor32(k.Color);
  TKit kit;
  kit.Shirt = colour;
  kit.Socks = colour;
  if (!k.Light)
    kit.Shorts = clWhite32;
  else if (number == 9 || number == 16)
    kit.Shorts = MakeColor32(24, 24, 28);
  else
    kit.Shorts = MakeColor32(0, 0, 110);
  // Goalkeeper gloves: orange, except on kits near orange, which get lime-green ones.
  const bool nearOrange = number == 2 || number == 4 || number == 10 || number == 12 || number == 14;
  kit.Gloves = nearOrange ? MakeColor32(150, 235, 40) : MakeColor32(255, 140, 20);
  if (number == 11) kit.Gloves = MakeColor32(255, 120, 20);
  return kit;
}

}  // namespace kivrano::pictures

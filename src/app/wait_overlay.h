#pragma once
// A line drawn over the picture the window shows, outside play: the notice of a long wait for the
// other side of a network game. The pages play draws on and reads are left exactly as they were.
#include <cstdint>
#include <string>
#include <vector>

namespace app {

// The picture with the line: the shown page, a dark band across its middle and the line in it in
// the palette's brightest colour, letters twice the font's size; the shown page as it is for "".
std::vector<uint8_t> PictureWithLine(const std::string& line);
// Shows PictureWithLine(line) in the window at once (nothing without one); "" shows the page as
// it was again. Both pages, the palette and the page selection are the same afterwards.
void ShowLineOverShownPage(const std::string& line);

}  // namespace app

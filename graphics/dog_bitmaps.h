#pragma once
// Picture files of the graphics window: pixel rectangles of a view's back buffer saved as
// BMP files, and pictures drawn into GR by name. A picture is looked up as a bitmap resource
// of the loaded compiled program under the name in upper case (so a program's own picture
// wins over a file of that name), then as a file, then as the file with the extension ".JPG",
// then ".JPEG".
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "platform/bitmap.h"

namespace kv {

class TWMFBITMAP;

// A picture file that cannot be written.
class DogFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The picture found by name into `bitmap`; false when there is none.
bool DogLoadPicture(std::string_view fileName, platform::TBitmap& bitmap);
// The same among the program's resources only.
bool DogLoadResourcePicture(std::string_view name, platform::TBitmap& bitmap);

// Draws the picture with its top-left corner at pixel (x, y) of GR; with `transparent` its
// bottom-left pixel's colour is left out. Nothing happens without a picture or without GR;
// false when the picture could not be read.
bool DogDrawBitmapFile(std::string_view fileName, int32_t x, int32_t y, uint8_t transparent);

// As DogDrawBitmapFile, the picture stretched to width x height pixels; nothing when either
// is not positive.
void DogDrawBitmapFileSized(std::string_view fileName, int32_t x, int32_t y, int32_t width, int32_t height,
                            uint8_t transparent);

// -1 and -1 when no picture is found.
void DogGetBitmapSize(std::string_view fileName, int32_t& width, int32_t& height);

// The pixels left..right x top..bottom (inclusive) of the back buffer as a 24-bit BMP file,
// replacing an existing one; pixels outside the buffer come out black. Throws DogFileError
// when the file cannot be written or the rectangle is empty.
void DogSaveBufferRect(std::string_view fileName, int32_t left, int32_t top, int32_t right,
                       int32_t bottom, TWMFBITMAP& buffer);

}  // namespace kv

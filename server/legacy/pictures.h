#pragma once
// Server-side pictures: uploaded avatars are decoded with libpng/libjpeg,
// bounded, scaled down and re-encoded as PNG, so what we serve is always a
// picture we wrote ourselves. Badges and the default avatar are drawn here too.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace wz::legacy {

struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4
};

// Refuse anything larger before decoding a single row (decompression bombs).
inline constexpr int kMaxDecodedSide = 4096;
inline constexpr int kAvatarSide = 256;

// PNG or JPEG, told apart by signature, never by name or declared type.
wz::Result<Rgba> decode_picture(std::string_view bytes);
wz::Result<std::string> encode_png(const Rgba& image);
// Fits the picture in a square of `side`, keeping its aspect; never enlarges.
Rgba scale_down(const Rgba& image, int side);

// An upload turned into the PNG we store.
wz::Result<std::string> avatar_from_upload(std::string_view bytes);

// Simple drawn pictures: a coloured medal for a badge and a neutral head.
Rgba draw_badge(std::uint32_t rgb, int rays, int side = 128);
Rgba draw_default_avatar(int side = 128);

}  // namespace wz::legacy

#pragma once
// A picture from a file, stretched to its size, tinted, optionally masked by
// a grey-scale picture (white shows, black hides) stretched over it.
#include <string>

#include "client/engine/color.h"
#include "client/engine/node.h"

namespace wz::engine {

// Pixel size of a picture file; {0, 0} (and one console line) when unreadable.
struct PictureSize {
    int w = 0, h = 0;
};
PictureSize picture_size(const std::string& file);

// Mask value 0..255 at a fraction (u, v) of the mask picture; 255 when unreadable.
int mask_value(const std::string& mask_file, double u, double v);

class Image : public Node {
public:
    // A size of 0 takes the picture's own size in pixels as points.
    explicit Image(std::string file, double w = 0, double h = 0);

    std::string_view type_name() const override { return "image"; }
    const std::string& file() const { return file_; }
    Image& set_file(std::string f);
    double width() const;
    double height() const;
    Image& set_size(double w, double h) { w_ = w; h_ = h; return *this; }
    Color tint() const { return tint_; }
    Image& set_tint(Color c) { tint_ = c; return *this; }
    const std::string& mask() const { return mask_; }
    Image& set_mask(std::string mask_file) { mask_ = std::move(mask_file); return *this; }

    Bounds content_bounds() const override { return {0, 0, width(), height()}; }
    bool hit_local(Point p) const override;
    void draw(DrawContext& ctx) const override;

private:
    std::string file_, mask_;
    double w_, h_;
    Color tint_{1, 1, 1, 1};
};

}  // namespace wz::engine

// quibo-make-artwork <output folder>
// Paints every image of the editor and writes it as "<id>-<name>.png". Each file is read back
// and checked against the layout the editor relies on; any mismatch ends with a non-zero status.

#include "artwork.h"

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

using artwork::Image;

std::string fileName(const std::string& folder, const Image& image) {
    return folder + "/" + std::to_string(image.id) + "-" + image.name + ".png";
}

cairo_surface_t* render(const Image& image) {
    cairo_format_t format = image.alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
    cairo_surface_t* surface = cairo_image_surface_create(format, image.width, image.height);
    cairo_t* cr = cairo_create(surface);
    if (!image.alpha) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
    }
    for (int frame = 0; frame < image.frames; ++frame) {
        cairo_save(cr);
        cairo_translate(cr, 0, frame * image.frameHeight);
        cairo_rectangle(cr, 0, 0, image.width, image.frameHeight);
        cairo_clip(cr);
        image.paint(cr, frame);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}

// True when some pixel of the frame is not fully transparent.
bool frameHasInk(cairo_surface_t* surface, const Image& image, int frame) {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = frame * image.frameHeight; y < (frame + 1) * image.frameHeight; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < image.width; ++x)
            if ((row[x] >> 24) != 0) return true;
    }
    return false;
}

bool verify(const std::string& path, const Image& image) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    bool ok = true;
    auto fail = [&](const char* what) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), what);
        ok = false;
    };
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        fail("cannot be read back");
    } else {
        int width = cairo_image_surface_get_width(surface);
        int height = cairo_image_surface_get_height(surface);
        cairo_format_t format = cairo_image_surface_get_format(surface);
        if (width != image.width || height != image.height) fail("wrong size");
        if (image.frames * image.frameHeight > image.height) fail("frames do not fit the strip");
        if (!image.alpha && format != CAIRO_FORMAT_RGB24) fail("must be opaque (no alpha channel)");
        if (image.alpha && format != CAIRO_FORMAT_ARGB32) fail("lost its alpha channel");
        if (image.alpha && ok)
            for (int frame = 0; frame < image.frames; ++frame)
                if (!frameHasInk(surface, image, frame)) fail("has an empty frame");
    }
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];
    bool ok = true;
    for (const Image& image : artwork::allImages()) {
        std::string path = fileName(folder, image);
        cairo_surface_t* surface = render(image);
        cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
        cairo_surface_destroy(surface);
        if (status != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), cairo_status_to_string(status));
            ok = false;
            continue;
        }
        ok = verify(path, image) && ok;
    }
    if (ok) std::printf("wrote %zu images to %s\n", artwork::allImages().size(), folder.c_str());
    return ok ? 0 : 1;
}

// quibo-make-artwork <output folder>
// Paints every image of the editor and writes it as "<id>-<name>.png". Each file is read back
// and checked against the layout the editor relies on, kept below apart from the painters' own
// table so that a slip in either shows up; any mismatch ends with a non-zero status.

#include "artwork.h"

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

using artwork::Image;

// What the editor's views are built for: size, film-strip frames and whether the image may be
// transparent. The wah strip carries one spare row below its nine frames.
struct Expected {
    // frameHeight is the height of one film-strip frame. For most entries height equals frames
    // times frameHeight (97 × 32 = 3104 for id 112). Id 111 is the exception: 9 × 300 = 2700, plus
    // the one spare row, gives 2701.
    int id, width, height, frames, frameHeight;
    bool alpha;
};

// Each id here must be painted exactly once (see everyExpectedImagePainted). An image whose id is
// missing from this table fails in verify.
const Expected kEditorExpects[] = {
    {101, 720, 320, 1, 320, false}, {102, 315, 185, 1, 185, true},   {105, 30, 136, 2, 68, false},
    {106, 30, 136, 2, 68, false},   {107, 30, 136, 2, 68, false},    {108, 30, 136, 2, 68, false},
    {109, 30, 136, 2, 68, false},   {110, 30, 136, 2, 68, false},    {111, 125, 2701, 9, 300, true},
    {112, 32, 3104, 97, 32, true},  {113, 10, 90, 3, 30, false},     {114, 26, 114, 2, 57, true},
    {115, 20, 40, 2, 20, true},     {116, 87, 110, 2, 55, true},     {1000, 6, 6, 1, 6, true},
};

// Linear search that returns the first entry with this id, or nullptr when the id is not listed.
const Expected* expectedFor(int id) {
    for (const Expected& e : kEditorExpects)
        if (e.id == id) return &e;
    return nullptr;
}

// For example, folder "out" and id 113 give "out/113-<name>.png".
std::string fileName(const std::string& folder, const Image& image) {
    return folder + "/" + std::to_string(image.id) + "-" + image.name + ".png";
}

// Opaque images are filled black first, so every pixel has a defined colour. Each frame is shifted
// down by frame × frameHeight and clipped to its own band, so painters draw in frame-local
// coordinates and cannot spill into a neighbour. Rows past frames × frameHeight, such as the wah's
// spare row, are never painted.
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
    // Flush so the pixel data is complete before the caller writes the PNG.
    cairo_surface_flush(surface);
    return surface;
}

// True when some pixel of the frame is not fully transparent.
bool frameHasInk(cairo_surface_t* surface, const Image& image, int frame) {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = frame * image.frameHeight; y < (frame + 1) * image.frameHeight; ++y) {
        // ARGB32 pixels are native-endian 32-bit words with alpha in the top byte, so reading them
        // as uint32_t finds alpha on any byte order.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < image.width; ++x)
            if ((row[x] >> 24) != 0) return true;
    }
    return false;
}

bool verify(const std::string& path, const Image& image) {
    bool ok = true;
    // Records a failure and keeps going, so a single run reports every mismatch for this file.
    auto fail = [&](const char* what) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), what);
        ok = false;
    };
    const Expected* expected = expectedFor(image.id);
    if (!expected) {
        fail("is not an image the editor loads");
        return false;
    }
    if (image.frames != expected->frames || image.frameHeight != expected->frameHeight)
        fail("painted with the wrong frames");
    // Checks the file as written, so a fault in the PNG encoding is caught too.
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        fail("cannot be read back");
    } else {
        int width = cairo_image_surface_get_width(surface);
        int height = cairo_image_surface_get_height(surface);
        cairo_format_t format = cairo_image_surface_get_format(surface);
        if (width != expected->width || height != expected->height) fail("wrong size");
        if (!expected->alpha && format != CAIRO_FORMAT_RGB24) fail("must be opaque (no alpha channel)");
        if (expected->alpha && format != CAIRO_FORMAT_ARGB32) fail("lost its alpha channel");
        // Runs only when every earlier check passed. frameHasInk walks rows up to frames ×
        // frameHeight, which could fall outside a surface of the wrong size.
        if (expected->alpha && ok)
            for (int frame = 0; frame < image.frames; ++frame)
                if (!frameHasInk(surface, image, frame)) fail("has an empty frame");
    }
    cairo_surface_destroy(surface);
    return ok;
}

// Counts matches for each table id, so both a missing image (0) and a duplicate (2 or more) fail.
bool everyExpectedImagePainted() {
    bool ok = true;
    for (const Expected& e : kEditorExpects) {
        int count = 0;
        for (const Image& image : artwork::allImages()) count += image.id == e.id;
        if (count != 1) {
            std::fprintf(stderr, "image %d is painted %d times, expected once\n", e.id, count);
            ok = false;
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        // Exit status 2 marks bad usage; 1 marks a failed image.
        return 2;
    }
    std::string folder = argv[1];
    // A failure here does not stop painting, so the run still reports problems in each individual
    // file.
    bool ok = everyExpectedImagePainted();
    for (const Image& image : artwork::allImages()) {
        std::string path = fileName(folder, image);
        cairo_surface_t* surface = render(image);
        cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
        cairo_surface_destroy(surface);
        if (status != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), cairo_status_to_string(status));
            ok = false;
            // A file that was not written is not read back.
            continue;
        }
        // verify is called first, so it still runs after an earlier failure.
        ok = verify(path, image) && ok;
    }
    if (ok) std::printf("wrote %zu images to %s\n", artwork::allImages().size(), folder.c_str());
    return ok ? 0 : 1;
}

/*
 * Opens a font with FreeType, reads its vertical metrics and variation axes, and wraps the same
 * face for HarfBuzz. Requests for variations are turned into one design value per axis and go
 * through apply_design, which moves both libraries together so that outlines and shaping agree.
 * Outlines and colour images are then read at whatever coordinates were set last, so callers set
 * the coordinates first. Each face shares ownership of the FreeType library, which therefore
 * closes only after its faces are gone.
 */
#include "text/face.hpp"

#include <algorithm>
#include <cmath>

#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>

namespace pictor::text {

FontLibrary::~FontLibrary() {
    if (library != nullptr) {
        FT_Done_FreeType(library);
    }
}

std::shared_ptr<FontLibrary> make_font_library() {
    auto library = std::make_shared<FontLibrary>();
    if (FT_Init_FreeType(&library->library) != 0) {
        library->library = nullptr;
        return nullptr;
    }
    return library;
}

namespace font {

namespace {

float from_fixed(FT_Fixed v) {
    return static_cast<float>(static_cast<double>(v) / 65536.0);
}

// Converts to 16.16 with rounding, so 1.5 becomes 98304. NaN becomes 0, and large values are
// clamped because casting an out-of-range double to an integer is undefined.
FT_Fixed to_fixed(float v) {
    const double scaled = std::round(static_cast<double>(v) * 65536.0);
    if (!(scaled == scaled)) {
        return 0;
    }
    return static_cast<FT_Fixed>(std::clamp(scaled, -2147483647.0, 2147483647.0));
}

// Writes FreeType's outline walk into a canvas path, closing each contour.
struct OutlineSink {
    path::Path *path;
    bool open = false;

    static OutlineSink &of(void *user) { return *static_cast<OutlineSink *>(user); }
    // Glyphs are loaded unscaled, so these are whole font units and not 26.6 pixels; no division
    // by 64 is needed.
    static float f(FT_Pos v) { return static_cast<float>(v); }

    static int move_to(const FT_Vector *to, void *user) {
        OutlineSink &s = of(user);
        // FreeType reports only the start of a contour, not its end, so a new start closes the one
        // before. Face::outline closes the last. Returning 0 tells FreeType to go on with the
        // walk.
        if (s.open) {
            s.path->end_contour();
        }
        s.path->begin_contour(f(to->x), f(to->y));
        s.open = true;
        return 0;
    }
    static int line_to(const FT_Vector *to, void *user) {
        of(user).path->line(f(to->x), f(to->y));
        return 0;
    }
    static int conic_to(const FT_Vector *c, const FT_Vector *to, void *user) {
        of(user).path->quadratic(f(c->x), f(c->y), f(to->x), f(to->y));
        return 0;
    }
    static int cubic_to(const FT_Vector *c1, const FT_Vector *c2, const FT_Vector *to, void *user) {
        of(user).path->cubic(f(c1->x), f(c1->y), f(c2->x), f(c2->y), f(to->x), f(to->y));
        return 0;
    }
};

} // namespace

std::unique_ptr<Face> Face::parse(const std::shared_ptr<FontLibrary> &library,
                                  std::span<const std::uint8_t> data, std::uint32_t face_index) {
    // FreeType reads the bits above the low 16 of a face index as a named-instance number, so
    // larger indexes are refused here.
    if (!library || library->library == nullptr || data.empty() || face_index > 0xFFFFu) {
        return nullptr;
    }
    std::unique_ptr<Face> face(new Face());
    face->library_ = library;
    // FreeType reads the bytes in place and does not copy them, which is why data has to outlive
    // the face.
    if (FT_New_Memory_Face(library->library, data.data(), static_cast<FT_Long>(data.size()),
                           static_cast<FT_Long>(face_index), &face->face_) != 0) {
        face->face_ = nullptr;
        return nullptr;
    }
    const auto *head = static_cast<const TT_Header *>(FT_Get_Sfnt_Table(face->face_, FT_SFNT_HEAD));
    const auto *hhea = static_cast<const TT_HoriHeader *>(FT_Get_Sfnt_Table(face->face_, FT_SFNT_HHEA));
    const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face->face_, FT_SFNT_OS2));
    // Units per em is the divisor for later scaling, so a face without it is refused. The early
    // return lets the destructor release the FreeType face.
    if (head == nullptr || head->Units_Per_EM == 0) {
        return nullptr;
    }
    face->units_per_em_ = head->Units_Per_EM;
    // Bit 7 of fsSelection asks for the typographic metrics. Without it the hhea values are used
    // unless both are zero, and then the OS/2 values serve as the fallback. FreeType marks an
    // absent OS/2 table with version 0xFFFF.
    const bool use_typo = os2 != nullptr && os2->version != 0xFFFFu && (os2->fsSelection & (1u << 7)) != 0;
    if (use_typo) {
        face->ascender_ = os2->sTypoAscender;
        face->descender_ = os2->sTypoDescender;
    } else if (hhea != nullptr && (hhea->Ascender != 0 || hhea->Descender != 0)) {
        face->ascender_ = hhea->Ascender;
        face->descender_ = hhea->Descender;
    } else if (os2 != nullptr && os2->version != 0xFFFFu) {
        face->ascender_ = os2->sTypoAscender;
        face->descender_ = os2->sTypoDescender;
    }

    if (FT_HAS_MULTIPLE_MASTERS(face->face_)) {
        FT_MM_Var *mm = nullptr;
        if (FT_Get_MM_Var(face->face_, &mm) == 0 && mm != nullptr) {
            for (FT_UInt i = 0; i < mm->num_axis; ++i) {
                const FT_Var_Axis &axis = mm->axis[i];
                face->axes_.push_back(VariationAxis{static_cast<std::uint32_t>(axis.tag),
                                                    from_fixed(axis.minimum), from_fixed(axis.def),
                                                    from_fixed(axis.maximum)});
                // design_ starts at the defaults, matching a newly opened face, so a first request
                // for the default instance is a no-op in apply_design.
                face->design_.push_back(axis.def);
            }
            FT_Done_MM_Var(library->library, mm);
        }
    }

    // HarfBuzz takes its own reference on the FreeType face, and the font takes one on hb_face, so
    // the local hb_face can be released at once.
    hb_face_t *hb_face = hb_ft_face_create_referenced(face->face_);
    face->hb_font_ = hb_font_create(hb_face);
    hb_face_destroy(hb_face);
    const int upem = static_cast<int>(face->units_per_em_);
    // A scale equal to units per em makes shaping positions come out in font units, the same units
    // as the outlines.
    hb_font_set_scale(face->hb_font_, upem, upem);
    return face;
}

// Drops the HarfBuzz font and then this object's own FreeType reference. library_ is released
// after this body has run, so the library is still open for both calls.
Face::~Face() {
    if (hb_font_ != nullptr) {
        hb_font_destroy(hb_font_);
    }
    if (face_ != nullptr) {
        FT_Done_Face(face_);
    }
}

std::int16_t Face::ascender() const {
    return ascender_;
}

std::int16_t Face::descender() const {
    return descender_;
}

std::uint16_t Face::units_per_em() const {
    return units_per_em_;
}

// Expects one value per axis, in axis order. Setting coordinates is skipped when nothing changes,
// which is the usual case when many glyphs share one instance.
void Face::apply_design(std::vector<FT_Fixed> design) {
    if (axes_.empty() || design == design_) {
        return;
    }
    design_ = std::move(design);
    FT_Set_Var_Design_Coordinates(face_, static_cast<FT_UInt>(design_.size()), design_.data());
    // Reads the coordinates back from FreeType, so HarfBuzz gets the normalized values FreeType
    // itself arrived at, in the 1/16384 units it expects.
    const std::vector<std::int16_t> coords = normalized_coords();
    std::vector<int> hb_coords(coords.begin(), coords.end());
    hb_font_set_var_coords_normalized(hb_font_, hb_coords.data(), static_cast<unsigned>(hb_coords.size()));
}

void Face::set_variations(const paint::FontVariations &variations) {
    if (axes_.empty()) {
        return;
    }
    std::vector<FT_Fixed> design;
    design.reserve(axes_.size());
    for (const VariationAxis &axis : axes_) {
        // Starting from the default for each axis keeps settings of an earlier call from
        // lingering. With a repeated tag the last value wins; NaN falls back to the default. On an
        // axis from 100 to 900, a request for 1000 gives 900.
        float value = axis.default_value;
        for (const paint::FontVariation &v : variations.values()) {
            if (v.tag == axis.tag) {
                value =
                    std::clamp(v.value == v.value ? v.value : axis.default_value, axis.minimum, axis.maximum);
            }
        }
        design.push_back(to_fixed(value));
    }
    apply_design(std::move(design));
}

void Face::set_normalized_coords(std::span<const std::int16_t> coordinates) {
    if (axes_.empty()) {
        return;
    }
    std::vector<FT_Fixed> design;
    design.reserve(axes_.size());
    for (std::size_t i = 0; i < axes_.size(); ++i) {
        const VariationAxis &axis = axes_[i];
        float value = axis.default_value;
        if (i < coordinates.size()) {
            // Each side of the default is scaled by its own span. With minimum 100, default 400
            // and maximum 900, coordinate -8192 is -0.5 and gives 250, while 8192 gives 650.
            const float f = static_cast<float>(coordinates[i]) / 16384.0f;
            value = f < 0.0f ? axis.default_value + f * (axis.default_value - axis.minimum)
                             : axis.default_value + f * (axis.maximum - axis.default_value);
        }
        design.push_back(to_fixed(value));
    }
    apply_design(std::move(design));
}

std::vector<std::int16_t> Face::normalized_coords() const {
    std::vector<std::int16_t> coords;
    if (axes_.empty()) {
        return coords;
    }
    const std::size_t n = std::min<std::size_t>(axes_.size(), 64);
    std::vector<FT_Fixed> blend(n, 0);
    if (FT_Get_Var_Blend_Coordinates(face_, static_cast<FT_UInt>(n), blend.data()) != 0) {
        // On failure the zeros stand for the default position on each axis.
        return std::vector<std::int16_t>(n, 0);
    }
    coords.reserve(n);
    for (const FT_Fixed b : blend) {
        // 16.16 to 2.14, rounded.
        const long v = std::clamp<long>((b + (b >= 0 ? 2 : -2)) / 4, -16384, 16384);
        coords.push_back(static_cast<std::int16_t>(v));
    }
    return coords;
}

std::optional<BoundingBox> Face::outline(std::uint16_t glyph_index, path::Path &into) {
    if (!FT_IS_SCALABLE(face_)) {
        return std::nullopt;
    }
    if (FT_Load_Glyph(face_, glyph_index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
        return std::nullopt;
    }
    FT_GlyphSlot slot = face_->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_contours <= 0 ||
        slot->outline.n_points <= 0) {
        return std::nullopt;
    }
    FT_Outline_Funcs funcs{};
    funcs.move_to = &OutlineSink::move_to;
    funcs.line_to = &OutlineSink::line_to;
    funcs.conic_to = &OutlineSink::conic_to;
    funcs.cubic_to = &OutlineSink::cubic_to;
    OutlineSink sink{&into};
    // A failed walk may already have written contours into the path, so the caller must discard it
    // when none is returned.
    if (FT_Outline_Decompose(&slot->outline, &funcs, &sink) != 0) {
        return std::nullopt;
    }
    if (sink.open) {
        into.end_contour();
    }
    FT_BBox box{};
    // The control box covers curve control points too, so it can exceed the ink: a quadratic from
    // (0,0) through (50,100) to (100,0) peaks at 50 but reports 100.
    FT_Outline_Get_CBox(&slot->outline, &box);
    return BoundingBox{static_cast<float>(box.xMin), static_cast<float>(box.yMin),
                       static_cast<float>(box.xMax), static_cast<float>(box.yMax)};
}

std::optional<RasterImage> Face::raster_image(std::uint16_t glyph_index, std::uint16_t pixels_per_em) {
    if (!FT_HAS_COLOR(face_) || !FT_HAS_FIXED_SIZES(face_) || face_->num_fixed_sizes <= 0) {
        return std::nullopt;
    }
    int best = -1;
    int largest = 0;
    for (int i = 0; i < face_->num_fixed_sizes; ++i) {
        // y_ppem is in 26.6 units, hence the factor 64 on the request. With strikes of 20, 40 and
        // 96, a request for 32 compares against 2048 and picks 40 (2560); a request for 120 finds
        // none large enough and takes 96.
        const FT_Pos ppem = face_->available_sizes[i].y_ppem;
        if (ppem > face_->available_sizes[largest].y_ppem) {
            largest = i;
        }
        if (ppem >= static_cast<FT_Pos>(pixels_per_em) * 64 &&
            (best < 0 || ppem < face_->available_sizes[best].y_ppem)) {
            best = i;
        }
    }
    const int strike = best < 0 ? largest : best;
    // This changes the active size of the shared face. Outlines are unaffected, since they are
    // loaded without scaling.
    if (FT_Select_Size(face_, strike) != 0) {
        return std::nullopt;
    }
    if (FT_Load_Glyph(face_, glyph_index, FT_LOAD_COLOR) != 0) {
        return std::nullopt;
    }
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap &bitmap = slot->bitmap;
    // A glyph missing from the strike can still load as an outline, so the format is checked
    // before the pixels are used.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP || bitmap.pixel_mode != FT_PIXEL_MODE_BGRA ||
        bitmap.width == 0 || bitmap.rows == 0 || bitmap.buffer == nullptr) {
        return std::nullopt;
    }
    RasterImage image;
    image.width = bitmap.width;
    image.height = bitmap.rows;
    image.x = slot->bitmap_left;
    // Turns the top edge into the bottom edge relative to the baseline, with y upward: top 10 and
    // 12 rows give -2.
    image.y = slot->bitmap_top - static_cast<std::int32_t>(bitmap.rows);
    image.pixels_per_em = static_cast<std::uint16_t>(
        std::clamp<FT_Pos>((face_->available_sizes[strike].y_ppem + 32) / 64, 0, 65535));
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    const int pitch = bitmap.pitch;
    for (std::uint32_t row = 0; row < image.height; ++row) {
        // The pitch may include padding, so rows are found by pitch and not by width. A negative
        // pitch means the rows are stored bottom-up, so output row 0 comes from the last one in
        // memory.
        const unsigned char *src =
            pitch >= 0 ? bitmap.buffer + static_cast<std::ptrdiff_t>(row) * pitch
                       : bitmap.buffer + static_cast<std::ptrdiff_t>(image.height - 1 - row) * (-pitch);
        std::uint8_t *dst = image.rgba.data() + static_cast<std::size_t>(row) * image.width * 4;
        for (std::uint32_t col = 0; col < image.width; ++col) {
            // FreeType's BGRA is premultiplied; canvas images are straight.
            const unsigned b = src[4 * col], g = src[4 * col + 1], r = src[4 * col + 2], a = src[4 * col + 3];
            const auto straight = [a](unsigned c) {
                // Divides the alpha out with rounding: c 64 at alpha 128 gives 16384 / 128 = 128.
                // Alpha 0 has no colour to recover and would divide by zero; the minimum caps a
                // channel that exceeds its alpha.
                return static_cast<std::uint8_t>(a == 0 ? 0 : std::min(255u, (c * 255u + a / 2) / a));
            };
            dst[4 * col] = straight(r);
            dst[4 * col + 1] = straight(g);
            dst[4 * col + 2] = straight(b);
            dst[4 * col + 3] = static_cast<std::uint8_t>(a);
        }
    }
    return image;
}

} // namespace font
} // namespace pictor::text

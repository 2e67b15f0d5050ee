// Every picture of the game, painted from data/art and written to Bitmaps/,
// plus the contact sheets for a look at all of them.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "art.h"
#include "datagen.h"

namespace fs = std::filesystem;

// ---- readable sources --------------------------------------------------------------
std::string ArtSection::Get(const std::string& key, const std::string& fallback) const {
    // The first entry with the key wins; later duplicates can only be reached through All.
    for (const auto& kv : items)
        if (kv.first == key) return kv.second;
    return fallback;
}

// Collects the values in file order, so a key may be repeated to form a list. The result is empty
// when the key does not occur.
std::vector<std::string> ArtSection::All(const std::string& key) const {
    std::vector<std::string> v;
    for (const auto& kv : items)
        if (kv.first == key) v.push_back(kv.second);
    return v;
}

// An unknown name yields one shared empty section instead of an error, so callers can chain Get
// and receive their fallbacks. Sections that share a name are not merged: only the first one is
// found.
const ArtSection& ArtData::Find(const std::string& name) const {
    static const ArtSection empty;
    for (const ArtSection& s : sections)
        if (s.name == name) return s;
    return empty;
}

namespace {
// Blank input returns an empty string before the substr is evaluated. The carriage return is in
// the set because the files are read in binary mode and may have CRLF line ends.
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}
}  // namespace

// Appends to out, so several texts can be parsed into the same data one after another. A '#'
// starts a comment only as the first character of a trimmed line; inside a value it is kept.
void ParseArtText(const std::string& text, ArtData& out) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::string t = Trim(line);
        if (t.empty() || t[0] == '#') continue;
        if (t.front() == '[' && t.back() == ']') {
            // Front and back are different characters here, so the line has at least two and the
            // subtraction cannot wrap.
            out.sections.push_back({Trim(t.substr(1, t.size() - 2)), {}});
            continue;
        }
        // Only the first '=' separates, so a value may contain more of them. Lines without one,
        // and entries ahead of the first section, are dropped silently.
        size_t eq = t.find('=');
        if (eq == std::string::npos || out.sections.empty()) continue;
        out.sections.back().items.push_back({Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))});
    }
}

// Reads every .txt file of the art folder into out and returns 1, or 0 with a message when the
// folder or the entries of world 1 are missing.
int LoadArtData(const std::string& dataDir, ArtData& out) {
    fs::path dir = fs::path(dataDir) / "art";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        std::fprintf(stderr, "datagen: no picture sources in %s\n", dir.string().c_str());
        return 0;
    }
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".txt") files.push_back(e.path());
    // Directory order is unspecified. Sorting makes runs repeatable and settles which duplicate
    // section Find returns: the one from the file that sorts first.
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
        std::ifstream f(p, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        ParseArtText(ss.str(), out);
    }
    // Only world 1 is checked, as a sign that usable sources were read. The other worlds may be
    // absent and then take the defaults in ReadWorld.
    if (out.Find("world 1").items.empty()) {
        std::fprintf(stderr, "datagen: %s holds no [world 1] section\n", dir.string().c_str());
        return 0;
    }
    return 1;
}

// Works for a world without a section too, since each property has a default.
World ReadWorld(const ArtData& data, int number) {
    const ArtSection& s = data.Find("world " + std::to_string(number));
    World w;
    w.number = number;
    w.name = s.Get("name", "World " + std::to_string(number));
    w.wall = s.Get("wall", "brick");
    w.floor = s.Get("floor", "slabs");
    w.ceiling = s.Get("ceiling", "rock");
    // Must be read before dark and light, whose defaults are derived from it: half the base, and
    // the base mixed with white.
    w.base = s.Colour("base", Hex(0x806050));
    w.dark = s.Colour("dark", w.base * 0.5f);
    w.light = s.Colour("light", Mix(w.base, Grey(1), 0.4f));
    w.mortar = s.Colour("mortar", Grey(0.5f));
    w.accent = s.Colour("accent", Hex(0x604020));
    w.glow = s.Colour("glow", Hex(0xffd080));
    w.floorA = s.Colour("floorA", Grey(0.4f));
    w.floorB = s.Colour("floorB", Grey(0.25f));
    w.ceilA = s.Colour("ceilA", Grey(0.3f));
    w.ceilB = s.Colour("ceilB", Grey(0.15f));
    w.metal = s.Colour("metal", Grey(0.55f));
    w.banner = s.Colour("banner", Hex(0x901818));
    w.emblem = s.Colour("emblem", Hex(0xf0c040));
    // Depends on the number alone, so a world gets the same seed in each run: world 1 gives 7936,
    // world 2 gives 15855.
    w.seed = uint32_t(number * 7919 + 17);
    return w;
}

// A negative keyCutoff skips KeyClean. The name includes its extension, as it serves both as the
// file name and as the key for FindPicture.
void AddPicture(std::vector<Picture>& out, const std::string& name, const Canvas& c, int group,
                int keyCutoff) {
    Picture p;
    p.name = name;
    p.image = ToImage(c);
    p.group = group;
    if (keyCutoff >= 0) KeyClean(p.image, keyCutoff);
    out.push_back(std::move(p));
}

namespace {

// Paints the whole set in memory for both entry points. On 0 the callers stop before writing
// anything, even though out may already hold pictures.
int MakeAll(const std::string& dataDir, std::vector<Picture>& out) {
    ArtData data;
    if (!LoadArtData(dataDir, data)) return 0;
    if (!TextUsesTypeface())
        std::fprintf(stderr, "datagen: no typeface available; the pictures use the built-in pixel font\n");
    std::vector<World> worlds;
    for (int w = 1; w <= 10; w++) worlds.push_back(ReadWorld(data, w));
    for (const World& w : worlds) MakeWorldTextures(w, out);
    MakeFixedTextures(data, out);
    MakeSprites(data, out);
    MakeAtlas(data, worlds, out);
    MakePages(data, out);
    MakeSmallPictures(data, out);
    for (const TextOverflow& o : TextOverflows())
        std::fprintf(
            stderr, "datagen: %s: \"%s\" leaves its box %s (ink %.0f,%.0f to %.0f,%.0f; margin %.0f)\n",
            o.page.c_str(), o.text.c_str(), o.box.c_str(), o.left, o.top, o.right, o.bottom, kTextMargin);
    // Text outside its box fails the run, but only after every overflow has been reported, so they
    // can be corrected together.
    if (!TextOverflows().empty()) return 0;
    return 1;
}

// Scales a picture into a box, keeping its aspect.
Canvas Thumb(const RgbImage& img, int maxW, int maxH) {
    // The smaller of the two ratios decides, so the result fits both ways. Enlarging uses whole
    // factors and repeats pixels to keep them sharp: 64x64 in a 192x192 cell becomes 192x192,
    // while 100x100 stays as it is. Shrinking 512x256 into 128x128 gives 128x64, and the lower
    // limit of 1 keeps very thin pictures from vanishing.
    Canvas c = FromImage(img);
    float k = std::min(float(maxW) / img.width, float(maxH) / img.height);
    if (k >= 1) {
        int f = std::max(1, int(k));
        Canvas big(img.width * f, img.height * f);
        for (int y = 0; y < big.h; y++)
            for (int x = 0; x < big.w; x++) big.At(x, y) = c.At(x / f, y / f);
        return big;
    }
    return ResizeTo(c, std::max(1, int(img.width * k)), std::max(1, int(img.height * k)));
}

// Lays the pictures out row by row with their names beneath. An empty list counts as success and
// writes no file.
int WriteSheet(const fs::path& path, const std::vector<const Picture*>& pics, int cellW, int cellH,
               int cols) {
    if (pics.empty()) return 1;
    // Rounds up, so a partly filled last row gets its space: 13 pictures in 6 columns need 3 rows.
    int rows = int((pics.size() + cols - 1) / cols);
    const int label = 14;
    Canvas sheet(cols * (cellW + 8) + 8, rows * (cellH + 8 + label) + 8, Hex(0x202428));
    for (size_t i = 0; i < pics.size(); i++) {
        int cx = 8 + int(i % cols) * (cellW + 8), cy = 8 + int(i / cols) * (cellH + 8 + label);
        Canvas t = Thumb(pics[i]->image, cellW, cellH);
        FillRect(sheet, cx, cy, cx + cellW, cy + cellH, Hex(0x101214));
        Blit(sheet, t, cx + (cellW - t.w) / 2, cy + (cellH - t.h) / 2);
        // Cuts the four characters of ".bmp" off the label.
        std::string name = pics[i]->name.substr(0, pics[i]->name.size() - 4);
        TextStyle st;
        st.top = st.bottom = Grey(0.85f);
        DrawText(sheet, FONT_SANS, 11, cx + 2.f, cy + cellH + 11.f, name, st);
    }
    // Widths that need no row padding.
    Canvas padded(((sheet.w + 3) / 4) * 4, sheet.h, Hex(0x202428));
    // A row takes three bytes per pixel and BMP rows are aligned to four bytes, so a width
    // divisible by four fits exactly: 1098 would grow to 1100, or 3300 bytes.
    Blit(padded, sheet, 0, 0);
    return WriteBmp24(path.string(), ToImage(padded));
}

// The pointer refers into pics and holds only while that vector is left unchanged. An unknown name
// gives null.
const RgbImage* FindPicture(const std::vector<Picture>& pics, const std::string& name) {
    for (const Picture& p : pics)
        if (p.name == name) return &p.image;
    return nullptr;
}

// A room of the 3D view for review: sampled as the game samples (64 texture
// columns per face, floor texels of the even rows repeating every half cell).
Canvas PreviewView(const std::vector<Picture>& pics, int world) {
    // Each character is a cell of 64 units; '.' is open and the rest stop a ray. The camera stands
    // in column 4, row 5 and looks towards row 0, so the opening in the last row lies behind it.
    static const char* kRoom[7] = {"#########", "#cNSEWLc#", "#.......#", "P.......X",
                                   "T.......#", "#.......#", "####.####"};
    std::string n = std::to_string(world);
    auto tex = [&](const std::string& name) { return FindPicture(pics, name); };
    const RgbImage* wall = tex("Wall" + n + ".bmp");
    const RgbImage* floorT = tex("Floor" + n + ".bmp");
    const RgbImage* ceilT = tex("Ceiling" + n + ".bmp");
    if (!wall || !floorT || !ceilT) return Canvas(320, 240);
    auto texel = [](const RgbImage* t, int x, int y) {
        const uint8_t* p = &t->rgb[(size_t(y) * t->width + x) * 3];
        return Col{p[0] / 255.f, p[1] / 255.f, p[2] / 255.f};
    };
    Canvas c(320, 240);
    const float camX = 4.5f * 64, camY = 5.6f * 64, f = 39250.0f / 64;
    const float dirX = 0, dirY = -1;
    for (int col = 0; col < 320; col++) {
        float ang = (col - 160) / 320.f * 1.0472f;  // 60 degrees across
        // Unit vector made of the forward direction times the cosine plus the sideways direction
        // times the sine, so dist below is a true length.
        float rx = std::sin(ang) * 1 + dirX * std::cos(ang), ry = dirY * std::cos(ang);
        // March the grid.
        float x = camX, y = camY, dist = 0, t = 0;
        char hit = '#';
        // Half-unit steps reach 2000 units at most, far more than the room's 576 by 448, so a ray
        // ends at a wall or at the edge of the map.
        for (int step = 0; step < 4000; step++) {
            x += rx * 0.5f, y += ry * 0.5f, dist += 0.5f;
            int cx = int(x) / 64, cy = int(y) / 64;
            if (cx < 0 || cy < 0 || cx > 8 || cy > 6) break;
            char ch = kRoom[cy][cx];
            if (ch != '.') {
                hit = ch;
                float fx = std::fmod(x, 64.f), fy = std::fmod(y, 64.f);
                // Which face: the one the ray crossed last.
                float px = x - rx * 0.5f;
                // If the step before was in another column of cells, the ray crossed a vertical
                // grid line and the position along the face is y; otherwise it is x.
                t = (int(px) / 64 != cx) ? fy : fx;
                break;
            }
        }
        // The cosine turns ray length into depth, without which flat walls would bulge. The
        // minimum of 1 keeps the division below finite.
        float perp = std::max(1.f, dist * std::cos(ang));
        int h = int(39250.0f / perp / 2);
        // Positions 0 to 63 pick every fourth texel column: 10.5 gives column 40, and the highest
        // is 252.
        int texColumn = (int(t) << 2) & 255;
        const RgbImage* base = wall;
        const RgbImage* over = nullptr;
        // Some cells replace the wall texture itself, while P, X and T lay a picture over the
        // normal wall.
        switch (hit) {
        case 'c':
            base = tex("Corner" + n + ".bmp");
            break;
        case 'N':
            base = tex("North" + n + ".bmp");
            break;
        case 'S':
            base = tex("South" + n + ".bmp");
            break;
        case 'E':
            base = tex("East" + n + ".bmp");
            break;
        case 'W':
            base = tex("West" + n + ".bmp");
            break;
        case 'L':
            base = tex("Locked.bmp");
            break;
        case 'P':
            // Cycles through Pic1 to Pic7: world 1 shows Pic2, world 7 shows Pic1.
            over = tex("Pic" + std::to_string(world % 7 + 1) + ".bmp");
            break;
        case 'X':
            over = tex("ExitSgn.bmp");
            break;
        case 'T':
            over = tex("PortalSgn.bmp");
            break;
        default:
            break;
        }
        for (int r = 0; r < 240; r++) {
            int top = 120 - h / 2;
            Col out;
            if (r >= top && r < top + h) {
                // Counted from the unclipped top, so a near wall is cropped rather than squeezed:
                // with h 300 the top is -30, and screen row 0 shows texture row 25.
                int row = std::min(255, (r - top) * 256 / std::max(h, 1));
                out = texel(base, texColumn, row);
                if (over) {
                    Col o = texel(over, texColumn, row), o2 = texel(over, texColumn + 1, row);
                    // Near-black counts as transparent only if the neighbouring column is
                    // near-black too, so a lone dark texel of the picture stays visible.
                    bool clear = o.r + o.g + o.b < 0.02f && o2.r + o2.g + o2.b < 0.02f;
                    if (!clear) out = o;
                }
            } else {
                // Floor and ceiling: eye at half the wall height.
                float below = std::fabs(r + 0.5f - 120) * 2;
                // Uses the same constant as the wall height, so floor and wall meet at the same
                // depth. Row 180 gives below 121 and a depth of about 162 units; the cosine then
                // converts depth to length along the ray.
                float d = f * 32 / below / std::cos(ang);
                float wx = camX + rx * d, wy = camY + ry * d;
                // Two steps per unit, wrapped at 64, repeat every 32 units. A wx of 40.25 gives
                // 80, wraps to 16 and reads texel 32. Rounding down before the mask keeps the
                // pattern continuous below zero.
                int U = int(std::floor(wx * 2)) & 63, V = int(std::floor(wy * 2)) & 63;
                out = texel(r < 120 ? ceilT : floorT, 2 * U, 2 * V);
            }
            c.At(col, r) = out;
        }
    }
    return c;
}
}  // namespace

// Everything is painted before the folder is created, so a failure in the sources or texts leaves
// the output untouched. A failed write stops the run, with the files written up to then remaining.
int GenerateBitmaps(const std::string& dataDir, const std::string& outDir) {
    auto start = std::chrono::steady_clock::now();
    std::vector<Picture> pics;
    if (!MakeAll(dataDir, pics)) return 0;
    fs::path dir = fs::path(outDir) / "Bitmaps";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "datagen: cannot create %s: %s\n", dir.string().c_str(), ec.message().c_str());
        return 0;
    }
    for (const Picture& p : pics)
        if (!WriteBmp24((dir / p.name).string(), p.image)) return 0;
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("datagen: %zu pictures in %s (%.1f s)\n", pics.size(), dir.string().c_str(), secs);
    return 1;
}

int WriteBitmapSheets(const std::string& dataDir, const std::string& sheetDir) {
    std::vector<Picture> pics;
    if (!MakeAll(dataDir, pics)) return 0;
    std::error_code ec;
    fs::create_directories(sheetDir, ec);
    // These lists point into pics, which must not grow or be reordered from here on.
    std::vector<const Picture*> world, tex, sprite, atlas, page, small;
    for (const Picture& p : pics) {
        switch (p.group) {
        case PG_WORLD:
            world.push_back(&p);
            break;
        case PG_TEXTURE:
            tex.push_back(&p);
            break;
        case PG_SPRITE:
            sprite.push_back(&p);
            break;
        case PG_ATLAS:
            atlas.push_back(&p);
            break;
        case PG_PAGE:
            page.push_back(&p);
            break;
        default:
            small.push_back(&p);
            break;
        }
    }
    fs::path d(sheetDir);
    // The results are combined without short-circuiting, so one failed sheet does not keep the
    // others from being written, yet the function still reports it.
    int ok = WriteSheet(d / "sheet_worlds.bmp", world, 128, 128, 8);
    ok &= WriteSheet(d / "sheet_textures.bmp", tex, 192, 192, 6);
    ok &= WriteSheet(d / "sheet_sprites.bmp", sprite, 192, 192, 6);
    ok &= WriteSheet(d / "sheet_atlas.bmp", atlas, 1280, 700, 1);
    ok &= WriteSheet(d / "sheet_pages.bmp", page, 320, 240, 4);
    ok &= WriteSheet(d / "sheet_small.bmp", small, 224, 160, 6);
    // Every page and small picture with its text boxes outlined: the box in
    // green, the margin the texts keep inside it in yellow.
    std::vector<Picture> boxed;
    for (const Picture* p : page) {
        // Draws on a copy, leaving the picture in pics without frames.
        Canvas c = FromImage(p->image);
        auto frame = [&](float x0, float y0, float x1, float y1, Col col) {
            // The right and bottom edges are exclusive: a box from 10 to 50 gets its vertical
            // lines on columns 10 and 49.
            int a = int(x0), b = int(y0), e = int(x1) - 1, f = int(y1) - 1;
            FillRect(c, a, b, e + 1, b + 1, col), FillRect(c, a, f, e + 1, f + 1, col);
            FillRect(c, a, b, a + 1, f + 1, col), FillRect(c, e, b, e + 1, f + 1, col);
        };
        for (const TextBox& b : TextBoxes()) {
            if (b.page != p->name) continue;
            frame(b.x0, b.y0, b.x1, b.y1, Hex(0x40ff40));
            frame(b.x0 + kTextMargin, b.y0 + kTextMargin, b.x1 - kTextMargin, b.y1 - kTextMargin,
                  Hex(0xffff40));
        }
        Picture q;
        q.name = p->name;
        q.image = ToImage(c);
        q.group = p->group;
        boxed.push_back(std::move(q));
    }
    std::vector<const Picture*> boxedRefs;
    boxedRefs.reserve(boxed.size());
    // Pointers are taken only once boxed is complete, because growing the vector could move its
    // elements.
    for (const Picture& q : boxed) boxedRefs.push_back(&q);
    ok &= WriteSheet(d / "sheet_text_boxes.bmp", boxedRefs, 640, 480, 3);
    // How the worlds look in the 3D view.
    Canvas views(2 * 328 + 8, 5 * 248 + 8, Hex(0x202428));
    // Two views per row with a gap of 8: world 3 starts the second row at 8,256.
    for (int w = 1; w <= 10; w++)
        Blit(views, PreviewView(pics, w), 8 + ((w - 1) % 2) * 328, 8 + ((w - 1) / 2) * 248);
    ok &= WriteBmp24((d / "sheet_views.bmp").string(), ToImage(views));
    if (ok) std::printf("datagen: picture sheets in %s\n", sheetDir.c_str());
    return ok;
}

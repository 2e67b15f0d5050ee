// The pictures of play at the chosen rate.  At FRAME_RATE_CLASSIC the game
// shows the picture of each tick as it is drawn.  At any other rate the
// pictures run one tick behind: right after tick N the picture of tick N - 1
// is shown (the very picture the classic rate showed then), and until tick
// N + 1 the pictures between, blended from tick N - 1's scene towards tick
// N's at the part of the tick that has passed.  What is not blended (the
// clocks of the view, the pellets, the cells) is tick N - 1's, the maps'
// cell pictures included: they are kept before tick N changes them.
#include <string>

#include "engine/display.h"
#include "engine/text.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "state/globals.h"
#include "state/options.h"
#include "view3d/view3d.h"

int32_t gFrameRateOverride = FRAME_RATE_UNSET;
uint32_t gPictureTime = 0;
int32_t gPictureTimeKnown = 0;

namespace {

// A tick's scene, its time, and the score and lives the status shows with it.
struct TickScene {
    Scene scene;
    uint32_t time;
    int32_t score, lives;
};

// A tick's picture of play into the back buffer: its scene and, when the
// player asked for it, the status.
void DrawTickPicture(const TickScene& tick, const Scene& scene) {
    DrawScene(scene, nullptr);
    if (gOptions.showStatus) DrawPlayStatus(tick.score, tick.lives);
}

struct PlayPictures {
    int32_t rate;        // pictures a second, 0 for one a tick
    int32_t haveLast;    // last holds the picture of the tick before
    TickScene last;      // the last tick's scene
    int32_t blending;    // from..to are the last two ticks' (else only to shows)
    int32_t moving;      // something blended moves from..to (else nothing between is new)
    TickScene from, to;  // the pictures until the next tick go from..to
    // The maps' cell pictures as they stood for the last tick, kept for from.
    Surface* mapCells;
    Surface* miniCells;
};
PlayPictures sPictures = {};

// A copy of a surface into a kept one of the same size, made on first use.
Surface* KeepCopy(Surface* kept, const Surface* live) {
    if (!live) return nullptr;
    if (kept && (kept->width != live->width || kept->height != live->height)) {
        ReleaseSurface(kept);
        kept = nullptr;
    }
    if (!kept) kept = CreateSurface(live->width, live->height, 0);
    if (!kept) return nullptr;
    const Rect whole{0, 0, live->width, live->height};
    BltFast(kept, 0, 0, const_cast<Surface*>(live), &whole, 0);
    kept->colorKey = live->colorKey;
    return kept;
}

// The rate's next picture time after now, when it leaves a millisecond
// before end (the next tick's time): 1 with *at, else 0.
int32_t NextPictureTime(uint32_t now, uint32_t end, uint32_t* at) {
    const uint64_t rate = static_cast<uint64_t>(sPictures.rate);
    if (rate == 0) return 0;
    const uint64_t k = static_cast<uint64_t>(now) * rate / 1000 + 1;
    const uint32_t next = static_cast<uint32_t>((k * 1000 + rate - 1) / rate);
    if (next + 1 >= end) return 0;
    *at = next;
    return 1;
}

// Whether anything the pictures between two ticks blend moves from a to b.
int32_t Moves(const Scene& a, const Scene& b) {
    if (a.view.x != b.view.x || a.view.y != b.view.y || a.view.angle != b.view.angle) return 1;
    for (int32_t i = 0; i < 10; ++i)
        if (a.enemies[i].x != b.enemies[i].x || a.enemies[i].y != b.enemies[i].y) return 1;
    return 0;
}

}  // namespace

void DrawPlayStatus(int32_t score, int32_t lives) {
    const std::string text = "Score " + std::to_string(score) + "   Lives " + std::to_string(lives);
    DrawScreenText(text.c_str(), 12, 6, 0x00FFFFFF, gBackSurface);
}

int32_t PlayPictureRate() {
    int32_t rate = gFrameRateOverride;
    if (rate == FRAME_RATE_UNSET) rate = ChosenFrameRate();
    if (rate == FRAME_RATE_DISPLAY) return PlatRefreshRate();
    return rate > FRAME_RATE_DISPLAY ? rate : 0;
}

void ForgetPlayPictures() {
    sPictures.haveLast = 0;
    sPictures.blending = 0;
}

void BeforeTick() {
    sPictures.rate = PlayPictureRate();
    if (sPictures.rate <= 0 || !sPictures.haveLast) return;
    // What a tick draws over the picture shown (the file picker, a prompt)
    // or saves of it (a screenshot) finds the last tick's own picture, as at
    // one picture a tick, and the page flips hold the same pictures after
    // it: the picture is drawn and flipped into the primary unshown.  The
    // screen still shows the last picture between, until the tick's.
    DrawTickPicture(sPictures.last, sPictures.last.scene);
    FlipDisplayUnshown();
    // The tick may change the cells the picture behind shows: the one map
    // that picture reads (the overhead map's, or the minimap's when it is
    // shown over the first-person view) is kept as it stands now.
    Scene& scene = sPictures.last.scene;
    if (!scene.mapView && !scene.miniMap) return;
    Surface** kept = scene.mapView ? &sPictures.mapCells : &sPictures.miniCells;
    Surface** read = scene.mapView ? &scene.mapCells : &scene.miniCells;
    if (*read) *kept = KeepCopy(*kept, *read);
    if (!*read || !*kept) {
        sPictures.haveLast = 0;  // no copy, no picture behind: this tick shows its own
        return;
    }
    *read = *kept;
}

void ChooseTickPicture(uint32_t t0, const Scene& drawn, int32_t shownInTick) {
    gPictureTime = t0;
    gPictureTimeKnown = 1;
    if (sPictures.rate <= 0) {
        sPictures.haveLast = 0;  // nothing to blend from when a rate is chosen again
        if (gOptions.showStatus) DrawPlayStatus(gScore, gLives);
        return;
    }
    // The picture behind follows only a tick of play just before this one:
    // after a pause, a blocking sequence (one inside this tick showed
    // pictures of its own), a load or a level's start, and when this tick
    // has left play, the tick's own picture shows.
    const int32_t playing = gGameState == GS_PLAYING;
    sPictures.blending = playing && !shownInTick && sPictures.haveLast && t0 - sPictures.last.time <= 2 * 40u;

    sPictures.to = TickScene{drawn, t0, gScore, gLives};
    if (sPictures.blending) {
        sPictures.from = sPictures.last;
        sPictures.moving = Moves(sPictures.from.scene, drawn);
        DrawTickPicture(sPictures.from, sPictures.from.scene);
        gPictureTime = sPictures.from.time;
    } else if (gOptions.showStatus) {
        DrawPlayStatus(gScore, gLives);
    }
    sPictures.last = sPictures.to;
    sPictures.haveLast = playing;
}

int32_t NextPictureBetween(uint32_t t0, uint32_t now, uint32_t end, uint32_t* at) {
    const uint32_t rate = static_cast<uint32_t>(sPictures.rate);
    // Still play (nobody moves) shows its tick's picture until the next.
    if (rate == 0 || !sPictures.blending || !sPictures.moving || sPictures.to.time != t0) return 0;
    return NextPictureTime(now, end, at);
}

void ShowPictureBetween(uint32_t at) {
    const TickScene& from = sPictures.from;
    const TickScene& to = sPictures.to;
    const uint32_t tick = to.time - from.time;
    uint32_t part = at - to.time;
    if (part > tick) part = tick;
    Scene scene;
    BlendScenes(from.scene, to.scene, static_cast<int32_t>(part), static_cast<int32_t>(tick), &scene);
    DrawTickPicture(from, scene);
    gPictureTime = from.time + part;
    gPictureTimeKnown = 1;
    FlipDisplayNow();
    gPictureTimeKnown = 0;
}

void ReleasePlayPictures() {
    ForgetPlayPictures();
    if (sPictures.mapCells) ReleaseSurface(sPictures.mapCells);
    if (sPictures.miniCells) ReleaseSurface(sPictures.miniCells);
    sPictures.mapCells = sPictures.miniCells = nullptr;
}

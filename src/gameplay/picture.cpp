// The picture of play: the scene of the game drawn once, and the view's
// clocks moved on with what it drew.  Nothing the picture itself does
// changes the game; only these steps do, once for each picture of play.
#include "engine/random.h"
#include "gameplay/gameplay.h"
#include "platform/platform.h"
#include "state/globals.h"
#include "view3d/view3d.h"

namespace {

// The tunnel markers' brightness walks 0..10 and back, a step every sixth
// picture of the map.
void StepTunnelMarkers() {
    if (--gMarkerDelay <= 0) {
        gMarkerDelay = 6;
        gMarkerLevel += gMarkerStep;
        if (gMarkerLevel == 0 || gMarkerLevel == 10) gMarkerStep = -gMarkerStep;
    }
}

// The bobbing swings of the four pellet slots.
void StepPelletBob() {
    for (int32_t s = 0; s < 4; ++s) {
        gPelletBob[s] += gPelletBobStep[s];
        if (gPelletBob[s] == 3) {
            gPelletBob[s] = 2;
            gPelletBobStep[s] = -gPelletBobStep[s];
        } else if (gPelletBob[s] == -3) {
            gPelletBob[s] = -2;
            gPelletBobStep[s] = -gPelletBobStep[s];
        }
    }
}

// The flash phase changes every third picture, in both views.
void StepFlash() {
    if (++gFlashFrames >= 3) {
        gFlashPhase = 1 - gFlashPhase;
        gFlashFrames = 0;
    }
}

}  // namespace

void AdvancePortalFrame() {
    const uint32_t now = PlatTicks();
    if (now - gPortalFrameTime > 125u) {
        gPortalFrameTime = now;
        gPortalFrame = (gPortalFrame + 1) & 3;
    }
}

int32_t RenderFrame(Scene* shown) {
    AdvancePortalFrame();
    if (gMapView == 1) StepTunnelMarkers();
    Scene scene;
    BuildScene(&scene);
    SceneOutcome outcome;
    DrawScene(scene, &outcome);
    gLastSpriteDepth = outcome.referenceDepth;
    if (outcome.pelletPass) StepPelletBob();
    for (int32_t i = 0; i < outcome.noiseDraws; ++i) Random();
    StepFlash();
    if (shown) *shown = scene;
    return 1;
}

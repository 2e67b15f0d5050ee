// An engine source that calls the level set-up of gameplay, a higher layer,
// without its header: linked whole with only the layers below it, the call
// is left undefined and the link must fail naming it.
#include <cstdint>

int32_t SetUpLevel();

int32_t ReachUpToTheLevelSetUp() { return SetUpLevel(); }

// A Font owned by a test: font_free releases it when the pointer goes, also
// when a failed assertion ends the test early.
#pragma once

#include <memory>

#include "fontmodel/font.h"

struct FontFree {
    void operator()(Font *font) const {
        font_free(font);
    }
};

using FontPtr = std::unique_ptr<Font, FontFree>;

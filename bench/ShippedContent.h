#pragma once
// The game's shipped content, loaded once for a bench program: a bench that plays levels times the play, not the
// loading of the files.

#include <cstdlib>
#include <memory>

#include "content/ContentLoader.h"

inline std::shared_ptr<const ContentData> Shipped() {
    static const auto content = [] {
        ContentLoadResult loaded = LoadContent(KNIFE_SOURCE_CONTENT_DIR);
        if (!loaded.IsValid()) std::abort();
        return std::make_shared<const ContentData>(std::move(loaded.Content));
    }();
    return content;
}

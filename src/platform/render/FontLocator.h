#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace platform {

enum class FontWeight { Regular, Bold };

// Finds the DejaVu Sans font files wherever the system put them.
class FontLocator {
public:
    // Folders searched in order: $KNIFE_FONT_DIR, the usual Debian, Fedora and Arch folders of
    // DejaVu, then every folder below /usr/share/fonts, /usr/local/share/fonts and ~/.local/share/fonts.
    static std::vector<std::filesystem::path> SearchFolders();

    // The file for that weight; Bold falls back to the regular face when only that is installed.
    static std::optional<std::filesystem::path> Find(FontWeight weight);
};

}  // namespace platform

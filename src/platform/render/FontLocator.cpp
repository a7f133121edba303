/*
 * Looks for a DejaVu Sans file by name in an ordered list of folders. Find asks SearchFolders for
 * the list and runs FindIn over it twice, first looking directly in each folder and then walking
 * the trees below them, and returns the first match.
 */
#include "platform/render/FontLocator.h"

#include <cstdlib>
#include <system_error>

namespace platform {

namespace {

namespace fs = std::filesystem;

std::optional<fs::path> FindIn(const fs::path& folder, const char* fileName, bool recursive) {
    // The error_code overloads make a missing or unreadable folder count as not found instead of
    // throwing.
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        return std::nullopt;
    }
    if (fs::is_regular_file(folder / fileName, error)) {
        return folder / fileName;
    }
    if (!recursive) {
        return std::nullopt;
    }
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // Entries directly in folder have depth 0. A file at depth 4 can still match; deeper
        // entries are skipped and not descended into, which bounds the walk.
        if (it.depth() > 4) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->path().filename() == fileName && it->is_regular_file(error)) {
            return it->path();
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<fs::path> FontLocator::SearchFolders() {
    std::vector<fs::path> folders;
    // Comes first so that it wins over the system folders. An empty value is treated as unset.
    if (const char* custom = std::getenv("KNIFE_FONT_DIR"); custom != nullptr && *custom != '\0') {
        folders.emplace_back(custom);
    }
    for (const char* folder : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu-sans-fonts",
                               "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF"}) {
        folders.emplace_back(folder);
    }
    folders.emplace_back("/usr/share/fonts");
    folders.emplace_back("/usr/local/share/fonts");
    // An empty HOME would turn these into paths relative to the working directory.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        folders.emplace_back(fs::path(home) / ".local/share/fonts");
        folders.emplace_back(fs::path(home) / ".fonts");
    }
    return folders;
}

std::optional<fs::path> FontLocator::Find(FontWeight weight) {
    const std::vector<fs::path> folders = SearchFolders();
    const auto search = [&](const char* fileName) -> std::optional<fs::path> {
        // Named folders first, without descending; only then walk the general font trees.
        for (bool recursive : {false, true}) {
            for (const fs::path& folder : folders) {
                if (auto found = FindIn(folder, fileName, recursive)) {
                    return found;
                }
            }
        }
        return std::nullopt;
    };
    // Both passes finish for the bold file before the regular one is tried, so a bold file deep in
    // a tree beats a regular one in a named folder.
    if (weight == FontWeight::Bold) {
        if (auto bold = search("DejaVuSans-Bold.ttf")) {
            return bold;
        }
    }
    return search("DejaVuSans.ttf");
}

}  // namespace platform

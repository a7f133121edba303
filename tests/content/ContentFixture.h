#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

// A small, valid pair of content files, written to a fresh folder that is removed afterwards. Tests break one
// thing in the JSON and check the loader's answer.
class ContentFixture {
public:
    ContentFixture();
    ~ContentFixture();
    ContentFixture(const ContentFixture&) = delete;
    ContentFixture& operator=(const ContentFixture&) = delete;

    static nlohmann::json ValidKnives();
    static nlohmann::json ValidLevels();

    // Writes both documents; a file given as text is written as it stands.
    const std::filesystem::path& Write(const nlohmann::json& knives, const nlohmann::json& levels);
    void WriteText(const std::string& fileName, const std::string& text);
    const std::filesystem::path& Dir() const { return _dir; }

private:
    std::filesystem::path _dir;
};

#include "economy/DataManager.h"

#include <iostream>
#include <system_error>

#include "game/MetricaManager.h"
#include "platform/BackgroundWriter.h"
#include "platform/Engine.h"
#include "platform/SafeText.h"
#include "platform/Services.h"
#include "platform/Storage.h"
#include "platform/ui/ScreenNote.h"

namespace {

// A log line must never stop loading or saving: the sink may be a file or a trace writer that fails or throws,
// and the record matters more than its diagnostics.
void LogLine(const std::string& line) noexcept {
    try {
        const std::string text = platform::OneLine(platform::EscapeInvalidUtf8(line));
        if (platform::Engine::HasCurrent())
            platform::Engine::Current().Log(text);
        else
            std::cerr << text << '\n';
    } catch (...) {}
}

}  // namespace

void DataManager::Load() {
    // The writer's thread may still be replacing the file that is about to be read.
    FinishWrites();
    const platform::Storage* storage = platform::Services::GetStorage();
    if (!storage) {
        // No data folder: play on from a fresh record, but never count it as loaded, so nothing is written.
        LogLine("could not load the game: no storage is installed; playing without saving");
        Own().gameData = FirstPlayRecord(UtcNow());
        return;
    }
    Own().path = storage->DataDir() / SaveFile::FileName;
    Own().saveFile.emplace(*storage);
    SaveFile::LoadResult loaded = Own().saveFile->Load(UtcNow());
    for (const std::string& line : loaded.Log) LogLine(line);
    if (!loaded.CanSave()) {
        Own().savesHeld = true;
        platform::ScreenNote::Show("The game cannot use its save (" + loaded.Reason +
                                   ").\nNothing is changed on disk, and this game is not saved.");
    }

    if (loaded.IsFirstOpen())
        FirstPlay();
    else
        Own().gameData = std::move(loaded.Data);
    Own().dataIsLoad = true;
    if (loaded.NeedsWrite()) Save();
}

void DataManager::FirstPlay() {
    Own().gameData = FirstPlayRecord(UtcNow());
    StartCoroutine(SendMetricks());
}

platform::Routine DataManager::SendMetricks() {
    co_await platform::WaitForSeconds(0.5);
    MetricaManager::SendEvent("ev_first_open");
}

DataManager::SaveGroup::~SaveGroup() {
    if (--Own().groupDepth > 0 || !Own().savePending) return;
    Own().savePending = false;
    try {
        Save();
    } catch (const std::exception& error) {
        LogLine(std::string("could not save the game: ") + error.what());
    } catch (...) {
        LogLine("could not save the game");
    }
}

void DataManager::Save() {
    if (Own().groupDepth > 0) {
        Own().savePending = true;
        return;
    }
    if (!Own().dataIsLoad || !Own().saveFile) {
        LogLine("could not save the game: the save record has not been loaded yet");
        return;
    }
    // Said once at load: writing now would replace a save this run could not read.
    if (Own().savesHeld) return;
    if (platform::BackgroundWriter* writer = platform::Services::GetWriter()) {
        // Earlier outcomes first, so that the log keeps the order of the saves.
        CollectWrites();
        writer->Submit([file = &*Own().saveFile, record = Own().gameData] { return file->Save(record); });
        TraceSave();
        return;
    }
    const platform::Result<void> written = Own().saveFile->Save(Own().gameData);
    TellWrite(written);
    if (written) TraceSave();
}

void DataManager::FinishWrites() {
    platform::BackgroundWriter* writer = platform::Services::GetWriter();
    if (!writer) return;
    writer->Finish();
    CollectWrites();
}

void DataManager::CollectWrites() {
    platform::BackgroundWriter* writer = platform::Services::GetWriter();
    if (!writer) return;
    for (const platform::Result<void>& written : writer->TakeOutcomes()) TellWrite(written);
}

void DataManager::TellWrite(const platform::Result<void>& written) {
    if (!written) {
        if (written.Error().message != Own().saveFailure) LogLine(written.Error().message);
        // A session that is lost at the restart must not look saved; a note on each try would only hide the game.
        if (Own().saveFailure.empty())
            platform::ScreenNote::Show("Your progress could not be saved (" +
                                       std::generic_category().message(written.Error().code) +
                                       ").\nYour last save is kept; the game tries again at its next save.");
        Own().saveFailure = written.Error().message;
        return;
    }
    Own().saveFailure.clear();
}

void DataManager::TraceSave() {
    // The trace is a diagnostic too: the file is written whatever becomes of its record.
    try {
        if (platform::Services::TraceWants("save"))
            platform::Services::TraceRecord("save", {{"json", SerializeGameData(Own().gameData)}});
    } catch (const std::exception& error) {
        LogLine(std::string("could not trace the save: ") + error.what());
    }
}

void DataManager::SaveDate(platform::Clock::TimePoint value) {
    Own().gameData.DailyGiftsData.Date = platform::FormatUniversalSortable(value);
}

platform::Clock::TimePoint DataManager::LoadDate() {
    const std::string& date = Own().gameData.DailyGiftsData.Date;
    if (date.empty()) return UtcNow();
    // The reader refuses bad dates, so only a date set in memory by mistake can fail here: count from now.
    return platform::ParseUniversalSortable(date).value_or(UtcNow());
}

void DataManager::Unload() {
    // The writer's work points at the save file dropped below.
    FinishWrites();
    Own().gameData = {};
    Own().savePending = false;
    Own().path.clear();
    Own().dataIsLoad = false;
    Own().savesHeld = false;
    Own().saveFailure.clear();
    Own().saveFile.reset();
}

platform::Clock::TimePoint DataManager::UtcNow() {
    if (const platform::Clock* clock = platform::Services::GetClock()) return clock->UtcNow();
    return platform::SystemClock().UtcNow();
}

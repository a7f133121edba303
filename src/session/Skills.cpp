/*
 * The session's events drive the panel: its start runs a coroutine that waits and then activates
 * the button objects, and the lottery's start deactivates the panel's own object.
 */
#include "session/Skills.h"

#include "economy/DataManager.h"
#include "platform/GameObject.h"
#include "session/SessionHandler.h"
#include "session/SkipTarget.h"
#include "session/SlowMode.h"

using namespace platform;

void Skills::OnEnable() {
    SessionHandler& session = Need(_sessionHandler, "_sessionHandler");
    session.IsSessionStarted.Add(this, &Skills::OnSessionStarted);
    session.IsLotteryStarted.Add(this, &Skills::OnLotteryStarted);
}

void Skills::OnDisable() {
    if (SessionHandler* session = _sessionHandler.Get()) {
        session->IsSessionStarted.Remove(this, &Skills::OnSessionStarted);
        session->IsLotteryStarted.Remove(this, &Skills::OnLotteryStarted);
    }
}

void Skills::OnSessionStarted() { StartCoroutine(TryEnableButtons()); }

Routine Skills::TryEnableButtons() {
    co_await WaitForSeconds(PanelDelay);
    // The stock is read after the wait, not at the session's start. With 0 stored this button is
    // not activated, while the skip button is, since an advertisement can pay for it.
    if (DataManager::GameData().PlayerData.SlowMode > 0) Need(_slowMode, "_slowMode").Owner().SetActive(true);
    Need(_skipTarget, "_skipTarget").Owner().SetActive(true);
}

// The slow mode, if it runs, ends with its button.
void Skills::OnLotteryStarted() { Owner().SetActive(false); }

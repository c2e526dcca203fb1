/*
 * Turns the secondary network's error and state values into fixed upper-case names. Each function
 * is a plain switch over its enum that returns a string literal, so callers must not free the
 * result and may keep the pointer.
 */
#include "sdk/ads_secondary/SecondaryListeners.h"

namespace mp {

// The switch has no default, which lets compilers warn when a new enumerator lacks a name.
const char* secondaryErrorName(SecondaryInitializationError e) {
    switch (e) {
        case SecondaryInitializationError::Unknown: return "UNKNOWN";
        case SecondaryInitializationError::InternalError: return "INTERNAL_ERROR";
        case SecondaryInitializationError::InvalidArgument: return "INVALID_ARGUMENT";
        case SecondaryInitializationError::AdBlockerDetected: return "AD_BLOCKER_DETECTED";
    }
    // Reached only by a value outside the enum, such as a cast integer; it then reads the same as
    // the real Unknown.
    return "UNKNOWN";
}

const char* secondaryErrorName(SecondaryLoadError e) {
    switch (e) {
        case SecondaryLoadError::Initialize_Failed: return "INITIALIZE_FAILED";
        case SecondaryLoadError::Internal_Error: return "INTERNAL_ERROR";
        case SecondaryLoadError::Invalid_Argument: return "INVALID_ARGUMENT";
        case SecondaryLoadError::No_Fill: return "NO_FILL";
        case SecondaryLoadError::Timeout: return "TIMEOUT";
    }
    // This enum has no Unknown of its own, so the name here marks a value outside it.
    return "UNKNOWN";
}

const char* secondaryErrorName(SecondaryShowError e) {
    switch (e) {
        case SecondaryShowError::Not_Initialized: return "NOT_INITIALIZED";
        case SecondaryShowError::Not_Ready: return "NOT_READY";
        case SecondaryShowError::Video_Player_Error: return "VIDEO_PLAYER_ERROR";
        case SecondaryShowError::Invalid_Argument: return "INVALID_ARGUMENT";
        case SecondaryShowError::No_Connection: return "NO_CONNECTION";
        case SecondaryShowError::Already_Showing: return "ALREADY_SHOWING";
        case SecondaryShowError::Internal_Error: return "INTERNAL_ERROR";
    }
    return "UNKNOWN";
}

// Skipped is what SecondaryAds reports for a rewarded advert closed before its reward was earned.
const char* completionStateName(ShowCompletionState s) {
    switch (s) {
        case ShowCompletionState::Completed: return "COMPLETED";
        case ShowCompletionState::Skipped: return "SKIPPED";
        case ShowCompletionState::Unknown: return "UNKNOWN";
    }
    return "UNKNOWN";
}

}  // namespace mp

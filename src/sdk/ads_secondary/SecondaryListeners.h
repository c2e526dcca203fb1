/*
 * Defines the contract between the secondary network and the game: three listener interfaces, one
 * for each stage of an advert's life, with the values they receive. SecondaryAds holds listeners
 * through weak pointers, so the game must own them through shared_ptr for as long as it wants
 * callbacks.
 */
#pragma once
// What the secondary ad network tells its listeners, and the errors and states it reports.
#include <string>

namespace mp {

// SecondaryAds sends InvalidArgument for an empty game identifier and InternalError for its other
// failures.
enum class SecondaryInitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class SecondaryLoadError { Initialize_Failed, Internal_Error, Invalid_Argument, No_Fill, Timeout };
// SecondaryAds::Show sends Not_Initialized, Already_Showing and Not_Ready, tested in that order.
enum class SecondaryShowError { Not_Initialized, Not_Ready, Video_Player_Error, Invalid_Argument, No_Connection,
                                Already_Showing, Internal_Error };
enum class ShowCompletionState { Completed, Skipped, Unknown };

const char* secondaryErrorName(SecondaryInitializationError e);
const char* secondaryErrorName(SecondaryLoadError e);
const char* secondaryErrorName(SecondaryShowError e);
const char* completionStateName(ShowCompletionState s);

class SecondaryInitializationListener {
public:
    virtual ~SecondaryInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(SecondaryInitializationError error, const std::string& message) = 0;
};

class SecondaryLoadListener {
public:
    virtual ~SecondaryLoadListener() = default;
    // Show may be called from here, as the placement is already marked loaded.
    virtual void OnAdLoaded(const std::string& placementId) = 0;
    virtual void OnAdFailedToLoad(const std::string& placementId, SecondaryLoadError error, const std::string& message) = 0;
};

class SecondaryShowListener {
public:
    virtual ~SecondaryShowListener() = default;
    virtual void OnShowFailure(const std::string& placementId, SecondaryShowError error, const std::string& message) = 0;
    virtual void OnShowStart(const std::string& placementId) = 0;
    virtual void OnShowClick(const std::string& placementId) = 0;
    // A reward should depend on state, since a skipped advert ends here too.
    virtual void OnShowComplete(const std::string& placementId, ShowCompletionState state) = 0;
};

}  // namespace mp

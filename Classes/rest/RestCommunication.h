#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "rest/RestRequestTypes.h"

/// The one client of the web API.
///
/// Each request operation runs on the main thread: it builds the request's URL and body, copies
/// what the request needs from the session (the session key, the push token) and appends one
/// entry to the POST or the GET queue, then returns the request's serial number. A worker thread,
/// started with the shared client and never stopped, performs one queued request per cycle (every
/// POST before any GET, each queue in order), reads the reply and hands the result to the main
/// thread, where it is posted as "Rest" + "Post"/"Get" + the kind's number (RestNotificationCenter).
/// The worker reads no session field.
class RestCommunication {
  public:
    struct postMessageStruct {
        std::string url;
        /// Compact JSON, or empty for a body of zero bytes.
        std::string body;
        postType::type type = postType::SendChips;
        std::uint64_t serial = 0;
        /// The "Accept-Language" value ("de" or "en"), taken when the request was queued.
        std::string acceptLanguage;
    };
    struct getMessageStruct {
        std::string url;
        getType::type type = getType::UserInfo;
        std::uint64_t serial = 0;
        std::string acceptLanguage;
    };

    /// The shared client; the first call (on the main thread) starts the worker.
    static RestCommunication* sharedRestCommunication();
    /// A client without a worker, whose cycles the caller runs with performOneCycle (tests,
    /// benchmarks). Its results are delivered like the shared client's.
    static std::unique_ptr<RestCommunication> createWithoutWorker();
    ~RestCommunication();
    RestCommunication(const RestCommunication&) = delete;
    RestCommunication& operator=(const RestCommunication&) = delete;

    /// base address + "/apiv1/" + path [+ "/" + id] + "?api_key=" + key [+ "&PHPSESSID=" + session
    /// key], joined without escaping.
    std::string createURLWithOptions(const std::string& path, bool withSession) const;
    std::string createURLWithOptions(const std::string& path, std::uint32_t id, bool withSession) const;

    // POST requests. Each returns the serial number its result will carry.
    std::uint64_t sendSendChips(int receiverUserId, const char* message, int quantity);
    std::uint64_t sendLogout();
    std::uint64_t sendGiveItem(int itemId, int receiverId, int gameId);
    std::uint64_t sendGiveItemToTable(int itemId, int gameId);
    std::uint64_t sendReportAbuse(int abuserUserId, const std::string& message, const std::string& reason);
    std::uint64_t sendRegisterUser(const std::string& username, const std::string& email,
                                   const std::string& sex, const std::string& forename,
                                   const std::string& name, const std::string& city,
                                   const std::string& country, const std::string& birthday,
                                   const std::string& password);
    std::uint64_t sendConvertUser(const std::string& username, const std::string& email,
                                  const std::string& forename, const std::string& name,
                                  const std::string& city, const std::string& country,
                                  const std::string& birthday, const std::string& password);
    std::uint64_t sendLogin(const std::string& email, const std::string& password, bool rememberMe);
    std::uint64_t sendRegisterGuest(const std::string& sex);
    std::uint64_t sendLostPassword(const std::string& email);
    std::uint64_t sendChangePassword(const std::string& password);
    std::uint64_t sendRequestFriend(int friendId);
    std::uint64_t sendAcceptFriend(int friendId);
    std::uint64_t sendRejectFriend(int friendId);
    std::uint64_t sendDeleteFriend(int friendId);
    std::uint64_t sendUserAvatar(const std::vector<int>& itemIds, bool save);
    /// One object per recipient, sorted by name byte by byte.
    std::uint64_t sendInviteFriends(const std::map<std::string, std::string>& recipients,
                                    const std::string& message);
    std::uint64_t sendInviteFriend(const std::string& name, const std::string& email,
                                   const std::string& message);
    std::uint64_t sendJoinTable(int friendId, int gameId);
    std::uint64_t sendShopAvatar(const std::vector<int>& changingRoomItems,
                                 const std::vector<int>& cartItems);
    std::uint64_t sendRemoveInvite(int invitationId);
    std::uint64_t sendResendInvite(int invitationId);
    std::uint64_t sendGetPokerServer();
    /// Queues nothing (and returns 0) while the session has no push device token.
    std::uint64_t sendUpdatePushTags();

    // GET requests.
    std::uint64_t getInfo(int userId);
    std::uint64_t getLevel(int userId);
    std::uint64_t getStats(int userId);
    std::uint64_t getFriends();
    std::uint64_t getPendingFriends();
    std::uint64_t getMissions();
    std::uint64_t getRewards();
    std::uint64_t getShopCategories();
    std::uint64_t getTableCategories();
    std::uint64_t getShopItemsForCategory(int categoryId);
    std::uint64_t getEquippedItems();
    std::uint64_t getJabberInfo();
    std::uint64_t sendFacebookLogin(const std::string& accessToken);

    /// One cycle of the worker without its pause: performs the front POST entry, or else the front
    /// GET entry, and hands its result on. False when both queues were empty.
    bool performOneCycle();
    /// The worker: performOneCycle, then 50 ms of sleep, until the process exits.
    void threadedRunLoop();

    /// One transfer and the dispatch of its reply (worker side).
    void postMessage(const postMessageStruct& message);
    void getMessage(const getMessageStruct& message);
    /// Reads a reply by its kind and queues its delivery; a logout is neither read nor posted.
    void handlePostReply(const postMessageStruct& message, const std::string& reply);
    void handleGetReply(const getMessageStruct& message, const std::string& reply);

    /// Copies of the queues, front first (tests).
    std::deque<postMessageStruct> getPostQueue() const;
    std::deque<getMessageStruct> getGetQueue() const;

  private:
    RestCommunication();
    void startWorker();
    /// At exit, before the TLS library's own clean-up: ends the shared client's transfer under way
    /// and its worker, so no transfer reads what that clean-up frees.
    static void stopWorkerAtExit();
    std::uint64_t queuePost(std::string url, std::string body, postType::type type);
    std::uint64_t queueGet(std::string url, getType::type type);

    std::deque<postMessageStruct> m_postQueue;
    std::deque<getMessageStruct> m_getQueue;
    mutable std::mutex m_mutex;
    std::atomic<std::uint64_t> m_nextSerial{1};
    std::thread m_worker;
    std::atomic<bool> m_stopping{false};
};

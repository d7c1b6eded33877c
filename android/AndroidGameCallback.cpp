/*
 * Carries the game's platform requests to static Java methods through JNI. Most methods pass their
 * arguments to call, which drops the outcome, so the game does not learn whether Java acted. The
 * two that bring data back, getIAPObjects and getUserFromGameCenter, turn a failure into an empty
 * result. Date changes travel the other way, from handleDatePickerChangedTo to the current screen.
 */
#include "AndroidGameCallback.h"

#include "engine/JniHelper.h"
#include "engine/Node.h"
#include "frame/GameConfiguration.h"
#include "screens/ZelvaroScreen.h"

namespace Zelvaro {
namespace {

// JNI finds classes by these slash-separated names, so they must match the Java packages exactly.
// A class renamed on the Java side only shows at run time, where the request simply has no effect.
constexpr const char* kDatePicker = "com/zelvaro/zelvaromobile/jni/datepicker/DatePickerJNI";
constexpr const char* kMailComposer = "com/zelvaro/zelvaromobile/jni/mailcomposer/MailComposerJNI";
constexpr const char* kQelKit = "com/trenmoor/qelkit/QelKitJNIStatic";
constexpr const char* kFacebook = "com/zelvaro/zelvaromobile/jni/facebook/FacebookJNI";
constexpr const char* kZelvaro = "com/zelvaro/zelvaromobile/ZelvaroJNI";
constexpr const char* kBilling = "com/zelvaro/zelvaromobile/jni/billing/BillingJNI";
constexpr const char* kOfferList = "com/zelvaro/zelvaromobile/jni/billing/BillingIAPObjectsVector";
constexpr const char* kOffer = "com/zelvaro/zelvaromobile/jni/billing/BillingIAPObjectDescription";
constexpr const char* kUrbanAirship = "com/zelvaro/zelvaromobile/jni/urbanairship/UrbanAirshipJNI";
constexpr const char* kGameHelper = "com/zelvaro/zelvaromobile/jni/games/GameHelperJNI";
constexpr const char* kTextView = "com/zelvaro/zelvaromobile/jni/actextview/AutoCompleteTextViewJNI";

// A field descriptor, hence the leading L and the closing semicolon that the class names above do
// not have.
constexpr const char* kString = "Ljava/lang/String;";

/// The calls that return nothing; a missing class or method is no failure of the caller's.
template <class... Args>
void call(const char* cls, const char* method, const char* signature, Args&&... args) {
    (void)engine::JniHelper::callStaticVoidMethod(cls, method, signature, std::forward<Args>(args)...);
}

/// An object field of `obj`, as a local reference; null when absent or null.
engine::JniLocalRef<jobject> objectField(JNIEnv* env, jclass cls, jobject obj, const char* name,
                                         const char* type) {
    jfieldID field = env->GetFieldID(cls, name, type);
    if (field == nullptr) {
        // A failed field lookup leaves a Java exception pending, and JNI forbids most further
        // calls until it is cleared.
        engine::JniHelper::clearException(env, name);
        return {};
    }
    return engine::JniLocalRef<jobject>(env, env->GetObjectField(obj, field));
}

std::string stringField(JNIEnv* env, jclass cls, jobject obj, const char* name) {
    auto value = objectField(env, cls, obj, name, kString);
    // The cast holds because the field was looked up with the string descriptor, so a field of
    // another type is not found at all.
    return engine::JniHelper::jstring2string(env, static_cast<jstring>(value.get()));
}

// The quoted names must equal the Java field names letter by letter. The old price is spelled with
// an underscore there, unlike the member it is stored in.
GameCallback::iapObjectDescription readOffer(JNIEnv* env, jclass offerClass, jobject offer) {
    GameCallback::iapObjectDescription d;
    d.description = stringField(env, offerClass, offer, "description");
    d.name = stringField(env, offerClass, offer, "name");
    d.localizedPrice = stringField(env, offerClass, offer, "localizedPrice");
    d.optionalLocalizedOldPrice = stringField(env, offerClass, offer, "optional_localizedOldPrice");
    d.purchaseIdentifier = stringField(env, offerClass, offer, "purchaseIdentifier");
    return d;
}

/// The elements of a java.util.ArrayList of offers, in order; null elements are skipped.
std::vector<GameCallback::iapObjectDescription> readOffers(JNIEnv* env, jobject list) {
    std::vector<GameCallback::iapObjectDescription> offers;
    // Looked up once before the loop, since the field reads of each offer need the same class.
    engine::JniLocalRef<jclass> offerClass(env, engine::JniHelper::findClass(env, kOffer));
    engine::JniMethodInfo size;
    engine::JniMethodInfo get;
    if (!offerClass || !engine::JniHelper::getMethodInfo(size, "java/util/ArrayList", "size", "()I"))
        return offers;
    if (!engine::JniHelper::getMethodInfo(get, "java/util/ArrayList", "get", "(I)Ljava/lang/Object;")) {
        // The first lookup succeeded and holds a reference, so it has to be given back before
        // leaving.
        engine::JniHelper::release(size);
        return offers;
    }
    const jint count = env->CallIntMethod(list, size.methodID);
    if (engine::JniHelper::clearException(env, "size")) return offers;
    for (jint i = 0; i < count; ++i) {
        // The holder lives for one pass of the loop, so it never outlasts the offer it was made
        // for.
        engine::JniLocalRef<jobject> offer(env, env->CallObjectMethod(list, get.methodID, i));
        // The check must come before the offer is used or another JNI call is made. Breaking out
        // keeps the offers read so far and still reaches the releases below.
        if (engine::JniHelper::clearException(env, "get")) break;
        if (offer) offers.push_back(readOffer(env, offerClass.get(), offer.get()));
    }
    engine::JniHelper::release(size);
    engine::JniHelper::release(get);
    return offers;
}

}  // namespace

AndroidGameCallback* AndroidGameCallback::create() {
    // The only reference is handed to the autorelease pool, so a caller that wants to keep the
    // callback must retain it.
    auto* callback = new AndroidGameCallback();
    callback->autorelease();
    return callback;
}

void AndroidGameCallback::showUIDatePicker() {
    call(kDatePicker, "showDatePicker", "()V");
}

// Hiding the date picker and the three chat send button requests have no effect on this platform.
void AndroidGameCallback::hideUIDatePicker() {}
void AndroidGameCallback::addChatPopupSendButtonWithRect(const engine::Rect&) {}
void AndroidGameCallback::handleChatPopupSendButtonTapped() {}
void AndroidGameCallback::removeChatPopupSendButton() {}

void AndroidGameCallback::handleDatePickerChangedTo(unsigned a, unsigned b, unsigned c) {
    // The date goes to whichever screen is current when the change arrives, not to the one that
    // opened the picker. Without a current screen, or when its observer object is not a
    // ZelvaroScreen, the change is dropped. The three values are passed on in the order received.
    ZelvaroScreenInterface* current = GameConfiguration::sharedGameConfiguration()->getCurrentScreen();
    if (current == nullptr) return;
    if (auto* screen = dynamic_cast<ZelvaroScreen*>(current->getObserverObject()))
        screen->handleDatePickerUpdate(0, a, b, c);
}

void AndroidGameCallback::showMailComposerWithRecipientSubjectAndText(const char* recipient,
                                                                      const char* subject, const char* text) {
    // The signature describes three strings, so swapping two arguments would still match it and go
    // unnoticed; their order has to follow the Java method.
    call(kMailComposer, "showMailComposerWithRecipientSubjectAndText",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", recipient, subject, text);
}

void AndroidGameCallback::setIsDisplayingPokerTable(bool) {}

void AndroidGameCallback::vibrate() {
    call(kQelKit, "vibrate", "()V");
}

void AndroidGameCallback::doFacebookLogin(bool showDialog) {
    // Z is the JNI code for a Java boolean, and V stands for no return value.
    call(kFacebook, "doLogin", "(Z)V", showDialog);
}

void AndroidGameCallback::doFacebookLogout() {
    call(kFacebook, "doLogout", "()V");
}

void AndroidGameCallback::doFacebookFriendInvite() {
    call(kFacebook, "doFriendInvite", "()V");
}

void AndroidGameCallback::logScreenGA(const char* screenName) {
    call(kZelvaro, "logGoogleAnalyticsScreen", "(Ljava/lang/String;)V", screenName);
}

void AndroidGameCallback::openWebBrowser(const char* url) {
    call(kZelvaro, "openWebBrowser", "(Ljava/lang/String;)V", url);
}

void AndroidGameCallback::retrieveIAPItems() {
    call(kBilling, "retrieveIAPItems", "()V");
}

// Java answers with a wrapper object whose "objects" field holds the list, so the offers are
// reached in two steps. A missing method or class, an exception, a null answer and a null list all
// give an empty vector, which a caller cannot tell from a shop without offers.
std::vector<GameCallback::iapObjectDescription> AndroidGameCallback::getIAPObjects() {
    engine::JniMethodInfo info;
    if (!engine::JniHelper::getStaticMethodInfo(
            info, kBilling, "getIAPObjects",
            "()Lcom/zelvaro/zelvaromobile/jni/billing/BillingIAPObjectsVector;"))
        return {};
    JNIEnv* env = info.env;
    engine::JniLocalRef<jobject> answer(env, env->CallStaticObjectMethod(info.classID, info.methodID));
    // The class reference serves the static call alone. Giving it back before the answer is
    // examined spares the returns below from doing so.
    engine::JniHelper::release(info);
    // The exception test stands first because a returned reference means nothing after a Java
    // exception.
    if (engine::JniHelper::clearException(env, "getIAPObjects") || !answer) return {};
    engine::JniLocalRef<jclass> listClass(env, engine::JniHelper::findClass(env, kOfferList));
    if (!listClass) return {};
    auto list = objectField(env, listClass.get(), answer.get(), "objects", "Ljava/util/ArrayList;");
    if (!list) return {};
    return readOffers(env, list.get());
}

void AndroidGameCallback::purchaseIAPItem(std::string product, unsigned userId) {
    // Here the string precedes the number, while onLoginSuccessful has them the other way round;
    // each signature must follow its own argument order.
    call(kBilling, "doPurchaseIAPItem", "(Ljava/lang/String;I)V", product, userId);
}

void AndroidGameCallback::onLoginSuccessful(unsigned userId, std::string sessionKey) {
    call(kZelvaro, "onLoginSuccessful", "(ILjava/lang/String;)V", userId, sessionKey);
}

void AndroidGameCallback::sendRegisterDeviceToZelvaro() {
    call(kUrbanAirship, "registerDeviceOnZelvaro", "()V");
}

void AndroidGameCallback::signInToGameCenter() {
    call(kGameHelper, "postStartSignIn", "()V");
}

void AndroidGameCallback::reportAchievement(int id) {
    call(kGameHelper, "unlockAchievement", "(I)V", id);
}

GameCallback::mobileUser AndroidGameCallback::getUserFromGameCenter() {
    mobileUser user;
    auto details = engine::JniHelper::callStaticStringArrayMethod(kGameHelper, "getUserDetails",
                                                                  "()[Ljava/lang/String;");
    // When the call yields no array, the user is returned with its fields as constructed.
    if (!details) return user;
    std::string* fields[] = {&user.element0, &user.element1, &user.element2, &user.element3};
    // Bounded by both the four fields and the array length: an array of two fills element0 and
    // element1 and leaves the others untouched, and entries past the fourth are ignored.
    for (std::size_t i = 0; i < std::size(fields) && i < details->size(); ++i) *fields[i] = (*details)[i];
    return user;
}

void AndroidGameCallback::showInterstitial() {
    call(kZelvaro, "showInterstitial", "()V");
}

void AndroidGameCallback::showAutoCompleteTextView(const char* text) {
    // The Java method returns nothing, so text entered by the user does not come back through this
    // call.
    call(kTextView, "showAutoCompleteTextView", "(Ljava/lang/String;)V", text);
}

}  // namespace Zelvaro

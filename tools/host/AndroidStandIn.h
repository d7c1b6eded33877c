#pragma once

#include <string>

/// The Android side of the host runner: the Java stand-in in a JVM (one per process), scripted to
/// answer the library's platform calls as a phone would: the device language, the network signal
/// strength and the signed-in user's details. Main thread.
class AndroidStandIn {
  public:
    struct Phone {
        std::string language = "en";
        int signalBars = 4;
        /// The game-services account's details: name, e-mail address, birthday. The password the
        /// platform would also hand over is never given to the stand-in.
        std::string userName;
        std::string email;
        std::string birthday = "1990-01-01";
    };

    /// Creates the VM and scripts the answers; false with the reason in `error` when no VM can be made.
    bool start(const Phone& phone, std::string& error);
    /// The store's offers (chips and gold packages of the web API's "products"), and each purchase
    /// bought and reported to the settlement route with its key, trusting the CA file.
    static void scriptStore(const std::string& settlementAddress, const std::string& settlementKey,
                            const std::string& caFile);
    /// What the stand-in answers now, read back through JNI as the library reads it.
    static std::string deviceLanguage();
    static int signalBars();
    /// How many calls the library has made into the stand-in.
    static std::size_t callCount();
    /// The store's settlements that have ended (each bought package is settled once, on a thread of
    /// the stand-in), and the final status of the last one ("200", "401", "failed"; empty without one).
    static std::size_t settlementsEnded();
    static std::string lastSettlementStatus();
};

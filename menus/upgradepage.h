#pragma once
// The coaster garage owns the names of most saved keys and the first-run initialisation of saved
// progress.

#include <string>

class Upgradepage {
public:
    // Saved keys (the values are the key strings).
    static inline const std::string Engineunolcked = "Engineunolcked1";
    static inline const std::string Engineunolckednew = "Engineunolckednew1";
    static inline const std::string Collectedstars = "Collectedstars";
    static inline const std::string Sharepopuplevel4 = "Sharepopuplevel4";
    static inline const std::string Sharepopuplevel12 = "Sharepopuplevel12";
    static inline const std::string Sharepopuplevel20 = "Sharepopuplevel20";
    static inline const std::string Totalcash = "Totalcash";
    static inline const std::string IsHandanimshown = "IsHandanimshown";

    // Writes the first-run value of every saved key that is absent; existing values are kept. A
    // coaster string of the older five-coaster layout is widened to fifteen once.
    static void Initializedata();
};

// LaunchURL: buttons that open links.
//
// URL and URL1 to URL9 start as the settings "launchURL", "launchURL1" ... "launchURL9" give them;
// scene data may set others. Each operation hands its link to the platform's open-a-link
// operation (recorded and printed, never run); an empty link does nothing visible:
//   urlLinkOrWeb: URL     urlLinkOrWeb1..4: URL1..URL4     urlLinkOrWeb9: URL9
//   urlLinkOrDeneyin: URL5     urlLinkHarkelanDeneyin: URL7     (URL6 and URL8: no operation)
//   OpenSisterGame1..4: the store pages of the maker's other games (settings "sisterGame1Link"..).
#pragma once

#include <string>

#include "engine/Component.hpp"

class LaunchURL : public engine::Component {
public:
    LaunchURL();

    std::string URL, URL1, URL2, URL3, URL4, URL5, URL6, URL7, URL8, URL9;

    void urlLinkOrWeb();
    void urlLinkOrWeb1();
    void urlLinkOrWeb2();
    void urlLinkOrWeb3();
    void urlLinkOrWeb4();
    void urlLinkOrWeb9();
    void urlLinkOrDeneyin();
    void urlLinkHarkelanDeneyin();
    void OpenSisterGame1();
    void OpenSisterGame2();
    void OpenSisterGame3();
    void OpenSisterGame4();

private:
    void open(const std::string& link) const;
    void open_setting(const char* name) const;
};

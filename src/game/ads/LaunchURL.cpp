/*
 * Declares a setting for each link, copies the numbered ones into the component when it is built,
 * and opens one link per operation. The numbered links and the sister game links take different
 * paths: the first come from fields that scene data can replace, the second are looked up in the
 * settings at each call. Both end in open(), the single place that calls the platform.
 */
#include "game/ads/LaunchURL.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Settings.hpp"
#include "platform/Links.hpp"

// These names are repeated as plain strings in the constructor, so a renamed setting must be
// changed in both places; the compiler will not notice a mismatch.
STEPPE_SETTING(launch_url, "launchURL", Text, "https://steppe.example/", "LaunchURL's URL");
STEPPE_SETTING(launch_url1, "launchURL1", Text, "https://steppe.example/news", "LaunchURL's URL1");
STEPPE_SETTING(launch_url2, "launchURL2", Text, "https://steppe.example/community", "LaunchURL's URL2");
STEPPE_SETTING(launch_url3, "launchURL3", Text, "https://steppe.example/video", "LaunchURL's URL3");
STEPPE_SETTING(launch_url4, "launchURL4", Text, "https://steppe.example/support", "LaunchURL's URL4");
STEPPE_SETTING(launch_url5, "launchURL5", Text, "https://steppe.example/try", "LaunchURL's URL5");
STEPPE_SETTING(launch_url6, "launchURL6", Text, "", "LaunchURL's URL6 (no operation opens it)");
STEPPE_SETTING(launch_url7, "launchURL7", Text, "https://steppe.example/harkelan", "LaunchURL's URL7");
STEPPE_SETTING(launch_url8, "launchURL8", Text, "", "LaunchURL's URL8 (no operation opens it)");
STEPPE_SETTING(launch_url9, "launchURL9", Text, "https://steppe.example/privacy", "LaunchURL's URL9");
// The store pages have no field in the component; the OpenSisterGame operations look them up by
// these names.
STEPPE_SETTING(sister_game1, "sisterGame1Link", Text, "market://details?id=com.steppe.sister1",
               "another game's store page");
STEPPE_SETTING(sister_game2, "sisterGame2Link", Text, "market://details?id=com.steppe.sister2",
               "another game's store page");
STEPPE_SETTING(sister_game3, "sisterGame3Link", Text, "market://details?id=com.steppe.sister3",
               "another game's store page");
STEPPE_SETTING(sister_game4, "sisterGame4Link", Text, "market://details?id=com.steppe.sister4",
               "another game's store page");

namespace {

// Asks for the current runtime instead of the component's own, and gives an empty link when there
// is none, so a LaunchURL can be built without a runtime.
std::string link_setting(const char* name) {
    engine::Runtime* runtime = engine::Runtime::current();
    return runtime ? runtime->settings().text(name) : std::string();
}

}  // namespace

// The settings are read once, here: a later change to one does not reach a component that already
// exists.
LaunchURL::LaunchURL()
    : URL(link_setting("launchURL")),
      URL1(link_setting("launchURL1")),
      URL2(link_setting("launchURL2")),
      URL3(link_setting("launchURL3")),
      URL4(link_setting("launchURL4")),
      URL5(link_setting("launchURL5")),
      URL6(link_setting("launchURL6")),
      URL7(link_setting("launchURL7")),
      URL8(link_setting("launchURL8")),
      URL9(link_setting("launchURL9")) {}

// Every operation passes through here, so a change to how links are opened needs making only once.
void LaunchURL::open(const std::string& link) const { platform::open_link(runtime(), link); }
// Reads the setting at the time of the call, so a changed store page takes effect on the next
// press.
void LaunchURL::open_setting(const char* name) const { open(runtime().settings().text(name)); }

void LaunchURL::urlLinkOrWeb() { open(URL); }
void LaunchURL::urlLinkOrWeb1() { open(URL1); }
void LaunchURL::urlLinkOrWeb2() { open(URL2); }
void LaunchURL::urlLinkOrWeb3() { open(URL3); }
void LaunchURL::urlLinkOrWeb4() { open(URL4); }
// The numbers jump from 4 to 9 because URL5 and URL7 are opened by the differently named
// operations below, and URL6 and URL8 by none.
void LaunchURL::urlLinkOrWeb9() { open(URL9); }
void LaunchURL::urlLinkOrDeneyin() { open(URL5); }
void LaunchURL::urlLinkHarkelanDeneyin() { open(URL7); }
void LaunchURL::OpenSisterGame1() { open_setting("sisterGame1Link"); }
void LaunchURL::OpenSisterGame2() { open_setting("sisterGame2Link"); }
void LaunchURL::OpenSisterGame3() { open_setting("sisterGame3Link"); }
void LaunchURL::OpenSisterGame4() { open_setting("sisterGame4Link"); }

// A new numbered link needs a setting, a member, a constructor entry and a field here, plus a
// method and an .op line if a button is to open it. URL6 and URL8 stop at the field, so they can
// be set but not opened from here.
STEPPE_COMPONENT(LaunchURL)
    .field("URL", &LaunchURL::URL)
    .field("URL1", &LaunchURL::URL1)
    .field("URL2", &LaunchURL::URL2)
    .field("URL3", &LaunchURL::URL3)
    .field("URL4", &LaunchURL::URL4)
    .field("URL5", &LaunchURL::URL5)
    .field("URL6", &LaunchURL::URL6)
    .field("URL7", &LaunchURL::URL7)
    .field("URL8", &LaunchURL::URL8)
    .field("URL9", &LaunchURL::URL9)
    .op("urlLinkOrWeb", &LaunchURL::urlLinkOrWeb)
    .op("urlLinkOrWeb1", &LaunchURL::urlLinkOrWeb1)
    .op("urlLinkOrWeb2", &LaunchURL::urlLinkOrWeb2)
    .op("urlLinkOrWeb3", &LaunchURL::urlLinkOrWeb3)
    .op("urlLinkOrWeb4", &LaunchURL::urlLinkOrWeb4)
    .op("urlLinkOrWeb9", &LaunchURL::urlLinkOrWeb9)
    .op("urlLinkOrDeneyin", &LaunchURL::urlLinkOrDeneyin)
    .op("urlLinkHarkelanDeneyin", &LaunchURL::urlLinkHarkelanDeneyin)
    .op("OpenSisterGame1", &LaunchURL::OpenSisterGame1)
    .op("OpenSisterGame2", &LaunchURL::OpenSisterGame2)
    .op("OpenSisterGame3", &LaunchURL::OpenSisterGame3)
    .op("OpenSisterGame4", &LaunchURL::OpenSisterGame4);

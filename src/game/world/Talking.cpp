/*
 * Speaks dialog lines by writing coloured subtitles in the language chosen by the preference
 * flags. Talk is a chain that reschedules itself: each call speaks one sentence, moves the stored
 * index on and books the next call, until the dialog runs out and its final event fires.
 * RandomTalk is a single line with a timed close that fires the first dialog's event. Both take
 * their counts from the Turkish list, and the chosen list supplies words only.
 */
#include "game/world/Talking.hpp"

#include <array>

#include "engine/GameObject.hpp"
#include "engine/Random.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"

int talk_language() {
    for (std::size_t i = 0; i < keys::language_read_order.size(); ++i)
        if (Prefs::get_int(keys::language_read_order[i]) == 1) return static_cast<int>(i);
    return static_cast<int>(keys::language_read_order.size());
}

std::string Talking::subtitle_line(const std::string& sentence) const {
    std::string line;
    subtitle_line(sentence, line);
    return line;
}

void Talking::subtitle_line(const std::string& sentence, std::string& line) const {
    line.assign("<b><color=");
    line.append(nameColorCode).append(">").append(talkerName).append(": </color></b><color=white>");
    line.append(sentence).append("</color>");
}

const std::vector<TalkText>& Talking::spoken_list(bool matching) const {
    // In keys::language_read_order.
    const std::array<const std::vector<TalkText>*, 7> lists = {&Eng, &Rus, &Esp, &Arb, &Urdu, &Swe, &Ger};
    for (std::size_t i = 0; i < lists.size(); ++i) {
        if (Prefs::get_int(keys::language_read_order[i]) != 1) continue;
        // Suppose Tr has 3 dialogs, Eng 2 and Esp 3, with both flags at 1: matching returns Esp,
        // not matching returns Eng. Equal sizes are what let Talk index the result with a dialog
        // number checked only against Tr.
        if (!matching || lists[i]->size() == Tr.size()) return *lists[i];
        // A list that does not match is passed over for the next flag down the order.
    }
    return Tr;
}

void Talking::write_subtitle(const std::string& sentence) {
    engine::Text* text = subtitleText.get();
    if (!text) return;
    subtitle_line(sentence, line_);
    text->set_text(line_);
}

void Talking::Talk() {
    if (dialogIndex < 0 || dialogIndex >= static_cast<int>(Tr.size())) return;  // every dialog said
    const auto d = static_cast<std::size_t>(dialogIndex);
    // Normally reached by the call booked after the last sentence, so the final event waits out
    // that sentence's time. A dialog with no sentences ends here at once.
    if (sentenceIndex < 0 || sentenceIndex >= static_cast<int>(Tr[d].sentences.size())) {
        sentenceIndex = 0;
        ++dialogIndex;
        finish(Tr[d].TalkFinalEvent);
        return;
    }
    const auto s = static_cast<std::size_t>(sentenceIndex);
    const Sentece& master = Tr[d].sentences[s];
    if (engine::Animator* a = animator.get(); a && !master.animationClipName.empty())
        a->set_trigger(master.animationClipName);
    const std::vector<TalkText>& list = spoken_list(true);
    // A dialog whose sentences do not match leaves the previous line on screen.
    if (list[d].sentences.size() == Tr[d].sentences.size()) write_subtitle(list[d].sentences[s].sentence);
    if (engine::Text* text = subtitleText.get()) text->game_object().set_active(true);
    invoke(&Talking::Talk, master.time);
    ++sentenceIndex;
}

void Talking::RandomTalk() {
    if (Tr.empty() || Tr[0].sentences.empty()) return;  // nothing to say
    const int count = static_cast<int>(Tr[0].sentences.size());
    const auto s = static_cast<std::size_t>(runtime().random().range(0, count));
    const std::vector<TalkText>& list = spoken_list(false);
    // s was drawn from the Turkish count, so it may lie past a shorter list: with s = 4 and three
    // English sentences, the Turkish words are used.
    const bool has_it = !list.empty() && s < list[0].sentences.size();
    write_subtitle(has_it ? list[0].sentences[s].sentence : Tr[0].sentences[s].sentence);
    invoke(&Talking::CloseRandomSubtitle, 2.5);
}

void Talking::CloseRandomSubtitle() {
    if (Tr.empty()) return;
    finish(Tr[0].TalkFinalEvent);
}

void Talking::finish(const engine::SceneEvent& event) {
    // An event that leads back here while finishing_ is being invoked must not overwrite it, so
    // the inner call runs a local copy and leaves the flag to the outer one.
    if (finishing_running_) {
        engine::SceneEvent copy = event;
        copy.invoke();
        return;
    }
    finishing_ = event;
    finishing_running_ = true;
    // The destructor resets the flag however invoke ends, an exception included; left set, it
    // would send later finishes down the copying branch.
    struct Done {
        Talking& talking;
        ~Done() {
            talking.finishing_running_ = false;
            talking.finishing_.clear_bindings();  // what it called is not held on to
            talking.finishing_.remove_all_listeners();
        }
    } done{*this};
    finishing_.invoke();
}

STEPPE_COMPONENT(Talking)
    .field("talkerName", &Talking::talkerName)
    .field("subtitleText", &Talking::subtitleText)
    .field("nameColorCode", &Talking::nameColorCode)
    .field("animator", &Talking::animator)
    .field("Tr", &Talking::Tr)
    .field("Eng", &Talking::Eng)
    .field("Rus", &Talking::Rus)
    .field("Esp", &Talking::Esp)
    .field("Arb", &Talking::Arb)
    .field("Urdu", &Talking::Urdu)
    .field("Swe", &Talking::Swe)
    .field("Ger", &Talking::Ger)
    .field("dialogIndex", &Talking::dialogIndex)
    .field("sentenceIndex", &Talking::sentenceIndex)
    .op("Talk", &Talking::Talk)
    .op("RandomTalk", &Talking::RandomTalk)
    .op("CloseRandomSubtitle", &Talking::CloseRandomSubtitle);

// src/game/world/Talking.hpp — a character that says its lines as subtitles in the player's language:
// a scripted dialog sentence by sentence (Talk), or one random line (RandomTalk).
//
// The language is the first of the flags "English", "Rusca", "Spanish", "Arapca", "Urduca",
// "Swedish", "German" that reads 1 (lists Eng, Rus, Esp, Arb, Urdu, Swe, Ger), and Turkish (Tr)
// when none does. Tr is the master list: it sets the number of dialogs and sentences, the timing
// and the animator triggers; the other lists only give the words.
//
// Talk, with d = dialogIndex and s = sentenceIndex:
//   - after the last dialog (d outside Tr) it does nothing;
//   - past the last sentence of dialog d it ends the dialog: sentenceIndex 0, dialogIndex d + 1,
//     then Tr[d].TalkFinalEvent; nothing is scheduled, the next dialog waits for the next call
//     from outside. The index moves on before the event, so an event that calls Talk again
//     starts the next dialog rather than repeating this one;
//   - otherwise it sets Tr[d] sentence s's trigger on the animator (when both are there), writes
//     the subtitle line "<b><color=NAMECOLOR>NAME: </color></b><color=white>SENTENCE</color>" in
//     the language whose list has as many dialogs as Tr (else the next flag down the order, and
//     Turkish at the end); a chosen list whose dialog d has a different number of sentences
//     leaves the subtitle as it was. It shows the subtitle's object, schedules Talk after the
//     sentence's time (scaled seconds) and moves sentenceIndex on.
// RandomTalk writes a random sentence of dialog 0 (drawn from Tr[0]'s sentences) in the
// language of the flags, without the length checks, and schedules CloseRandomSubtitle after
// 2.5 s; it does not show the subtitle's object. A chosen list without that dialog or sentence
// gives the Turkish words rather than reading past its end. With no Turkish sentence in dialog 0
// it does nothing. CloseRandomSubtitle invokes Tr[0]'s TalkFinalEvent.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/SceneEvent.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/ui/Text.hpp"
#include "game/world/TalkText.hpp"

class Talking : public engine::Component {
public:
    std::string talkerName;                  // shown before each line
    engine::Ref<engine::Text> subtitleText;  // where lines go; unset: nothing is written
    std::string nameColorCode;               // a colour name or "#RRGGBB", as the colour tag takes it
    engine::Ref<engine::Animator> animator;  // optional: receives the sentences' triggers
    std::vector<TalkText> Tr;                // the master list (Turkish)
    std::vector<TalkText> Eng, Rus, Esp, Arb, Urdu, Swe, Ger;
    int dialogIndex = 0;    // the dialog Talk is in
    int sentenceIndex = 0;  // the next sentence of that dialog

    void Talk();
    void RandomTalk();
    void CloseRandomSubtitle();

    // The subtitle line for `sentence` said by this character.
    std::string subtitle_line(const std::string& sentence) const;
    // The same into `line` (its room reused), so a character talking on allocates nothing.
    void subtitle_line(const std::string& sentence, std::string& line) const;

private:
    // The list of the flags' language, in the read order; Tr when none reads 1. With
    // `matching`, a list without as many dialogs as Tr is passed over.
    const std::vector<TalkText>& spoken_list(bool matching) const;
    void write_subtitle(const std::string& sentence);

    // Runs a dialog's finishing event from a copy, as its targets may change the list holding it.
    void finish(const engine::SceneEvent& event);

    std::string line_;  // the last subtitle line written, kept for its room
    // The copy finish() runs, kept for its room; a finish reached while it runs makes its own.
    engine::SceneEvent finishing_;
    bool finishing_running_ = false;
};

// The language of the flags: an index into keys::language_read_order, 7 for Turkish.
int talk_language();

// src/game/shops/Mission.hpp — the world's chain of ten missions, one objective line at a time in the
// mission panel, and the placing of the wolf companion the player equipped.
//
// Rules:
// - The chain only moves by GelecekGorev, which scene data binds to the events that end an
//   objective; `grvint` (1 at the start) is kept in memory only: each start begins at mission 1.
// - At the start: AcKapat after 3 s (the panel comes up unless scene data showed it already) and
//   Kapat after 13 s. GelecekGorev cancels the pending Kapat (never the start's AcKapat), shows
//   mission grvint + 1 (an empty line after mission 10, then the text unchanged), and schedules
//   Kapat 10 s later.
// - Each line is looked up in the language of the moment (flags English, Rusca, Spanish, Arapca,
//   Urduca, Swedish, German in this order, the first reading 1; Turkish when none does).
// - Wolves: "Bozkurt" / "Bozkurt2" = 1 is the equipped one. A wolf not equipped is hidden and
//   destroyed 2 s after the start; wolf 2 equipped hides wolf 1. The start shows the equipped wolf
//   only when BozkurtAcik is set; BozkurtActive does the same steps and shows it regardless, if its
//   object still exists. An unset wolf is skipped.
#pragma once

#include <string>

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Object.hpp"
#include "engine/ui/Text.hpp"

class Mission : public engine::Component {
public:
    bool BozkurtAcik = false;                  // the start shows the equipped wolf
    engine::Ref<engine::GameObject> Bozkurt;   // wolf 1
    engine::Ref<engine::GameObject> Bozkurt2;  // wolf 2
    engine::Ref<engine::GameObject> Gorev;     // the mission panel
    engine::Ref<engine::Text> GorevText;       // the objective line inside it
    int grvint = 0;                            // the mission shown; 1 after the start
    bool acik = false;                         // this component last showed (true) or hid the panel

    // The ten objective lines in each language (Turkish without an ending).
    std::string Gorev1, Gorev2, Gorev3, Gorev4, Gorev5, Gorev6, Gorev7, Gorev8, Gorev9, Gorev10;
    std::string Gorev1Eng, Gorev2Eng, Gorev3Eng, Gorev4Eng, Gorev5Eng, Gorev6Eng, Gorev7Eng, Gorev8Eng, Gorev9Eng,
        Gorev10Eng;
    std::string Gorev1Rus, Gorev2Rus, Gorev3Rus, Gorev4Rus, Gorev5Rus, Gorev6Rus, Gorev7Rus, Gorev8Rus, Gorev9Rus,
        Gorev10Rus;
    std::string Gorev1Esp, Gorev2Esp, Gorev3Esp, Gorev4Esp, Gorev5Esp, Gorev6Esp, Gorev7Esp, Gorev8Esp, Gorev9Esp,
        Gorev10Esp;
    std::string Gorev1Arb, Gorev2Arb, Gorev3Arb, Gorev4Arb, Gorev5Arb, Gorev6Arb, Gorev7Arb, Gorev8Arb, Gorev9Arb,
        Gorev10Arb;
    std::string Gorev1Urdu, Gorev2Urdu, Gorev3Urdu, Gorev4Urdu, Gorev5Urdu, Gorev6Urdu, Gorev7Urdu, Gorev8Urdu,
        Gorev9Urdu, Gorev10Urdu;
    std::string Gorev1Swedish, Gorev2Swedish, Gorev3Swedish, Gorev4Swedish, Gorev5Swedish, Gorev6Swedish, Gorev7Swedish,
        Gorev8Swedish, Gorev9Swedish, Gorev10Swedish;
    std::string Gorev1German, Gorev2German, Gorev3German, Gorev4German, Gorev5German, Gorev6German, Gorev7German,
        Gorev8German, Gorev9German, Gorev10German;

    void GelecekGorev();   // the next mission
    void AcKapat();        // toggles the panel
    void Kapat();          // hides the panel
    void BozkurtActive();  // places the equipped wolf, shown whatever BozkurtAcik says

    // Mission k's line (1..10) in the current language.
    const std::string& line(int k) const;

protected:
    void start() override;

private:
    void place_wolves(bool show);
    void show_panel(bool shown);
};

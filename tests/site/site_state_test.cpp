// The site state's flows: what a person sees said, asked and refused.
#include "site_state_fixture.h"

#include <gtest/gtest.h>

namespace tarnellcd::test {
namespace {

// A plan with the faults the window exists to list is shown and kept as
// the last plan; a file that is no table is a plan of one fault; one that
// cannot be read leaves the plan shown as it was.
TEST(SiteState, APlanIsShownWhateverItsFaults)
{
    Site site(kFaultyPlan);
    bool remember = false;
    const SiteOrders opened = site.state.open(kPlanPath, &remember);
    EXPECT_TRUE(remember);
    EXPECT_EQ(opened.say, "plan.csv: odczytany jako UTF-8, wierszy: 3; błędów: 2 — nic nie "
                          "zostanie wysłane");
    std::vector<std::string> faults;
    for (const PlanFault& fault : site.state.plan().faults)
        faults.push_back(faultText(fault));
    EXPECT_EQ(faults, (std::vector<std::string>{
                          "wiersz 3, kolumna B (adres): brak adresu: każdy sterownik musi mieć "
                          "swój adres",
                          "wiersz 4, kolumna C (bramka): 'x' nie jest liczbą z zakresu 1,0–25,0"}));
    ASSERT_EQ(site.state.rows().size(), 3U);
    EXPECT_EQ(site.state.rows()[1].stateText, "błąd w planie");
    EXPECT_EQ(site.state.rows()[2].addressText, "4");
    EXPECT_EQ(site.f5().say, "W planie są błędy (lista nad tabelą): nic nie zostanie wysłane.");

    site.disk.files["/obiekt/cudzy.csv"] = "nazwa;adres\n\"Brama;3\n";
    EXPECT_TRUE(site.state.open("/obiekt/cudzy.csv", &remember).shownAnew);
    EXPECT_TRUE(remember);
    ASSERT_EQ(site.state.plan().faults.size(), 1U);
    EXPECT_EQ(site.state.plan().faults[0].row, 0);

    EXPECT_EQ(site.state.open("/obiekt/nie-ma.csv", &remember).say,
              "Nie ma planu /obiekt/nie-ma.csv");
    EXPECT_FALSE(remember);
    EXPECT_EQ(site.state.planPath(), "/obiekt/cudzy.csv");
}

// F5 and the redo on a row the journal records done ask first, Nie the
// default; the run's next row is never a done row.
TEST(SiteState, ADoneRowIsAskedAboutFirst)
{
    Site site;
    site.state.open(kPlanPath);
    site.journal(0, "OK", "2026-12-15 18:31:09");
    site.journal(2, "OK", "2026-12-14 17:02:00");
    site.state.journalEvent();
    const struct {
        const char* name;
        std::optional<std::size_t> selected;
        bool redo;
        std::size_t row;
        bool run;
        const char* confirm;
    } cases[] = {
        {"nothing_selected", std::nullopt, false, 1, true, ""},
        {"the_next", 1, false, 1, true, ""},
        {"the_next_redone", 1, true, 1, false, ""},
        {"done_today", 0, false, 0, false,
         "Wiersz 2 (adres 3) jest już zrobiony (OK 18:31). Ustawić jeszcze raz nowy sterownik z "
         "tym adresem?"},
        {"done_yesterday_redone", 2, true, 2, false,
         "Wiersz 4 (adres 246) jest już zrobiony (OK 2026-12-14 17:02). Ustawić jeszcze raz nowy "
         "sterownik z tym adresem?"},
    };
    for (const auto& c : cases) {
        const RunChoice choice = site.state.choose(c.selected, c.redo);
        ASSERT_TRUE(choice.row) << c.name << ": " << choice.orders.say;
        EXPECT_EQ(*choice.row, c.row) << c.name;
        EXPECT_EQ(choice.run, c.run) << c.name;
        EXPECT_EQ(choice.confirm, c.confirm) << c.name;
    }
    const SiteOrders declined = site.state.declined();
    EXPECT_EQ(declined.say, "Nic nie wysłano.");
    EXPECT_EQ(declined.select, 1U);
    EXPECT_EQ(site.state.hand().hand, Hand::Idle);
    // "Tak": that row alone, asked for on the panel.
    const SiteOrders asked = site.state.begin(site.state.choose(0, false));
    EXPECT_EQ(asked.showPanel, 0U);
    EXPECT_FALSE(site.state.hand().run);
}

// The plan saved on the disk: offered; "Nie" keeps the old reading on the
// screen with a note that stays, and nothing is sent, audited or recorded
// from it; other bytes are offered again, a save of the same bytes is no
// change; a change no event told of is found before F5.
TEST(SiteState, APlanChangedOnTheDiskSendsNothingUntilReadAgain)
{
    Site site;
    site.state.open(kPlanPath);
    const std::string note = "Plan na dysku różni się od wczytanego: nic nie zostanie wysłane, "
                             "dopóki nie wczytasz go ponownie (Plik → Wczytaj ponownie, Ctrl+R).";
    site.disk.files[kPlanPath] = kPlan;
    EXPECT_FALSE(site.state.planFileEvent().offer) << "the same bytes";
    EXPECT_EQ(site.state.diskNote(), "");

    site.disk.files[kPlanPath] = "nazwa;adres\nBrama;3\nFurtka;14\n";
    EXPECT_TRUE(site.state.planFileEvent().offer);
    EXPECT_EQ(site.state.offerQuestion(),
              "Plan „plan.csv” zmienił się na dysku. Wczytać go ponownie?");
    EXPECT_EQ(site.state.offerAnswered(false).say, note);
    EXPECT_EQ(site.state.diskNote(), note);
    EXPECT_EQ(site.state.plan().rows.size(), 3U) << "the old reading stays on the screen";
    const SiteOrders f5 = site.f5();
    EXPECT_EQ(f5.say, note);
    EXPECT_FALSE(f5.offer || f5.startRun || f5.showPanel);
    EXPECT_FALSE(site.state.chooseAudit().startAudit);
    EXPECT_FALSE(site.state.chooseRecord().makeRecord);
    EXPECT_FALSE(site.state.planFileEvent().offer) << "declined";

    site.disk.files[kPlanPath] += "Szlaban;21\n";
    EXPECT_TRUE(site.state.planFileEvent().offer) << "saved again, otherwise";
    const SiteOrders read = site.state.offerAnswered(true);
    EXPECT_TRUE(read.shownAnew);
    EXPECT_EQ(site.state.plan().rows.size(), 3U);
    EXPECT_EQ(site.row(1).settings.text(Field::Address), "14");
    EXPECT_EQ(site.state.diskNote(), "");

    // A network folder's save, of which no event told.
    site.disk.files[kPlanPath] = kPlan;
    EXPECT_TRUE(site.f5().offer);
}

// The plan saved during a run is offered before the next row's panel
// (and at Dalej): "Tak" ends the run after the row in hand, reads the plan
// and runs from its first row not done; "Nie" ends the run.
TEST(SiteState, APlanSavedDuringARunIsOfferedBeforeTheNextRow)
{
    for (const bool reread : {true, false}) {
        Site site;
        site.state.open(kPlanPath);
        site.f5();
        site.state.workAsks(2);
        site.state.answer(RowAnswer::Go);
        site.disk.files[kPlanPath] = kPlan + "Furtka 2;30\n";
        EXPECT_EQ(summary(site.state.planFileEvent()), "") << "the row in hand goes on";
        site.state.rowEnded(2, site.journal(0, "OK"));
        const SiteOrders asks = site.state.workAsks(3);
        EXPECT_EQ(summary(asks), "offer") << "no panel for the old plan's row";
        const SiteOrders answered = site.state.offerAnswered(reread);
        EXPECT_EQ(summary(answered), "hide end");
        const SiteOrders ended = site.state.workEnded({WorkEnd::Kind::Ended, {}});
        if (reread) {
            EXPECT_EQ(summary(ended), "anew hide run");
            EXPECT_EQ(site.state.plan().rows.size(), 4U);
            EXPECT_EQ(site.state.hand().hand, Hand::Between);
            EXPECT_EQ(summary(site.state.workAsks(3)), "panel") << "its first row not done";
        } else {
            EXPECT_EQ(summary(ended), "hide");
            EXPECT_NE(site.state.diskNote(), "");
            EXPECT_FALSE(site.f5().startRun);
        }
    }
    // Most often the work's own look before its next question finds it:
    // the run ends on the plan, and "Tak" goes on from the plan read again.
    for (const bool reread : {true, false}) {
        Site site;
        setups().at("working")(site);
        site.disk.files[kPlanPath] = kPlan + "Furtka 2;30\n";
        site.state.rowEnded(2, site.journal(0, "OK"));
        EXPECT_EQ(summary(site.state.workEnded({WorkEnd::Kind::PlanChanged, {}})), "hide offer");
        EXPECT_EQ(summary(site.state.offerAnswered(reread)), reread ? "anew hide run" : "");
        EXPECT_EQ(site.state.hand().hand, reread ? Hand::Between : Hand::Idle);
    }
    // A row done alone, or a run the person stopped, is not taken up again.
    for (const char* setup : {"alone", "stopped"}) {
        Site site;
        site.state.open(kPlanPath);
        if (std::string(setup) == "alone") {
            site.f5(1);
            site.state.answer(RowAnswer::Go);
        } else {
            setups().at("working")(site);
            site.state.stop();
        }
        site.disk.files[kPlanPath] = kPlan + "Furtka 2;30\n";
        EXPECT_TRUE(site.state.workEnded({WorkEnd::Kind::PlanChanged, {}}).offer) << setup;
        EXPECT_EQ(summary(site.state.offerAnswered(true)), "anew") << setup;
        EXPECT_EQ(site.state.hand().hand, Hand::Idle) << setup;
    }
    // Dalej pressed after the save: the offer, nothing sent.
    Site site;
    site.state.open(kPlanPath);
    site.f5();
    site.state.workAsks(2);
    site.disk.files[kPlanPath] = kPlan + "\n";
    EXPECT_EQ(summary(site.state.answer(RowAnswer::Go)), "offer");
    EXPECT_EQ(site.state.hand().hand, Hand::Asking);
}

// A row whose controller a whole line's search found elsewhere than its
// address offers that address as the factory one, once; a Go clears the
// words of the row before.
TEST(SiteState, AControllerFoundByTheWholeLineOffersItsAddress)
{
    struct Case {
        const char* name;
        std::optional<int> factory; // as the window has it
        std::string seenBefore;
        bool sent;
        std::optional<int> offered;
    };
    const Case cases[] = {
        {"found_at_1", std::nullopt, "1", true, 1},
        {"factory_given", 1, "1", true, std::nullopt},
        {"at_its_own_address", std::nullopt, "3", true, std::nullopt},
        {"refused_nothing_sent", std::nullopt, "1", false, std::nullopt},
        {"never_found", std::nullopt, "", false, std::nullopt},
        // Furtka, a row still to do and not the last, has address 17.
        {"where_a_row_to_do_may_not_follow", std::nullopt, "17", true, std::nullopt},
    };
    for (const Case& c : cases) {
        Site site;
        site.state.open(kPlanPath);
        site.state.setFactoryAddress(c.factory);
        site.f5();
        site.state.workAsks(2);
        EXPECT_EQ(site.state.answer(RowAnswer::Go).say, "W pracy: wiersz 2, Brama.") << c.name;
        JournalEntry entry = site.journal(0, c.sent ? "OK" : "brak sterownika na linii");
        entry.seenBefore = c.seenBefore;
        entry.sent = c.sent;
        const SiteOrders ended = site.state.rowEnded(2, entry);
        EXPECT_EQ(ended.offerFactory, c.offered) << c.name;
    }
    Site site;
    site.state.open(kPlanPath);
    setups().at("working")(site);
    JournalEntry entry = site.journal(0, "OK");
    entry.seenBefore = "1";
    ASSERT_EQ(site.state.rowEnded(2, entry).offerFactory, 1);
    EXPECT_EQ(site.state.factoryQuestion(1).rfind("Sterownik wiersza 2 (Brama) odpowiadał przed "
                                                  "zapisem pod adresem 1.",
                                                  0),
              0U)
        << site.state.factoryQuestion(1);
    EXPECT_EQ(site.state.factoryAnswered(1, false).takeFactory, std::nullopt);
    EXPECT_EQ(site.state.rowEnded(2, entry).offerFactory, std::nullopt) << "asked once";
    Site taking;
    taking.state.open(kPlanPath);
    EXPECT_EQ(taking.state.factoryAnswered(1, true).takeFactory, 1);
    EXPECT_EQ(taking.state.rowEnded(2, entry).offerFactory, std::nullopt) << "taken already";
}

// A stop says at once what it reaches, by the worker's word; the end says
// what came of it; a close keeps the window until the outcome is on disk.
TEST(SiteState, AStopSaysWhatItReaches)
{
    using K = WorkEnd::Kind;
    const struct {
        const char* setup;
        StopReach reach;
        const char* said;
        const char* verdict; // the row's outcome; nullptr: none comes
        K end;               // how the work tells it ended
        const char* words;
    } cases[] = {
        {"working", StopReach::KeptBack, "Przerywam: wiersz 2, nic nie wysłano.",
         "przerwano (Przerwij)", K::Stopped, "Przerwano: wiersz 2, nic nie wysłano."},
        {"working", StopReach::RowFinishes,
         "Przerywam: wiersz 2 kończy wysyłanie i zostanie zapisany w dzienniku.", "OK", K::Stopped,
         "Przerwano po wierszu 2: OK."},
        {"working", StopReach::NoRowOnLine, "Przerywam: nic więcej nie zostanie wysłane.", "OK",
         K::Stopped, "Przerwano po wierszu 2: OK."},
        // The run was asking when the stop came: it ends as its question.
        {"between", StopReach::NoRowOnLine, "Przerywam: nic więcej nie zostanie wysłane.", nullptr,
         K::Ended, "Przerwano po wierszu 2: OK."},
        {"auditing", StopReach::KeptBack,
         "Przerywam sprawdzanie linii: audyt nie zostanie zapisany w dzienniku.", nullptr,
         K::AuditStopped, "Przerwano sprawdzanie linii: audytu nie zapisano."},
        {"auditing", StopReach::RowFinishes,
         "Przerywam sprawdzanie linii: jego wynik jest już zapisywany w dzienniku.", nullptr,
         K::Audited, "Audyt linii zapisany w dzienniku."},
    };
    for (const auto& c : cases) {
        Site site;
        setups().at(c.setup)(site);
        const SiteOrders stop = site.state.stop();
        EXPECT_EQ(stop.stopWorker, "przerwano (Przerwij)") << c.setup;
        EXPECT_EQ(site.state.stopReached(c.reach).say, c.said) << c.setup;
        if (c.verdict)
            site.state.rowEnded(2, site.journal(0, c.verdict));
        const SiteOrders ended = site.state.workEnded({c.end, SiteAudit{}});
        EXPECT_EQ(ended.say, c.words) << c.setup;
    }
    for (const char* setup : {"working", "auditing"}) {
        Site site;
        setups().at(setup)(site);
        const SiteOrders close = site.state.close();
        EXPECT_FALSE(close.close) << setup;
        EXPECT_EQ(close.stopWorker, "przerwano (zamknięcie okna)") << setup;
        EXPECT_EQ(close.say, std::string(setup) == "working" ? "Kończę wiersz 2…"
                                                             : "Kończę sprawdzanie linii…");
        EXPECT_EQ(site.state.stopReached(StopReach::RowFinishes).say, "") << "a close's own words";
        EXPECT_EQ(site.state.rowEnded(2, site.journal(0, "OK")).say, "") << setup;
        EXPECT_FALSE(site.state.close().close) << "asked again: still the outcome first";
        EXPECT_TRUE(site.state.workEnded({WorkEnd::Kind::Stopped, {}}).close) << setup;
    }
}

// The journal another program writes is followed; one that cannot be read
// is said, the rows' states not guessed.
TEST(SiteState, TheJournalIsFollowedAndItsTroubleSaid)
{
    Site site;
    site.state.open(kPlanPath);
    EXPECT_EQ(site.state.journalEvent().select, std::nullopt) << "nothing changed";
    site.journal(0, "OK", "2026-12-15 18:31:09");
    EXPECT_EQ(site.state.journalEvent().select, 1U);
    EXPECT_EQ(site.state.rows()[0].stateText, "OK 2026-12-15 18:31:09");
    site.disk.files[kJournalPath] += "2026-12-15 18:40;COM3;3;Fur";
    site.state.journalEvent();
    const std::string journal = utf8FromPath(kJournalPath);
    EXPECT_EQ(site.state.journalNote(),
              "dziennik " + journal +
                  ", wiersz 3: uszkodzony wpis pominięty (ucięty albo zmieniony poza programem)");

    Disk folder;
    folder.files[kPlanPath] = kPlan;
    SiteState state(
        [&folder](const fs::path& path) {
            return path == kJournalPath
                       ? FileBytes{FileBytes::Kind::Unreadable, {}, "to folder, nie plik"}
                       : folder.read(path);
        },
        [] { return std::string("2026-12-15 19:00:00"); });
    state.open(kPlanPath);
    EXPECT_EQ(state.journalNote(),
              "nie można odczytać dziennika " + journal + ": to folder, nie plik");
    for (const RowView& row : state.rows())
        EXPECT_EQ(row.stateText, "dziennik nieczytelny");
}

} // namespace
} // namespace tarnellcd::test

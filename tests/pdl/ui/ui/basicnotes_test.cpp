// The basic page's note texts: each reason that applies, one after the
// other, however long the language module's texts are.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "ui/ui/pages/basicnotes.h"
#include "ui_fixture.h"

namespace tam::test {
namespace {

class BasicNotes : public UiModuleTest {
protected:
    // The long-text language module must be in the driver folder before the UI module loads, which
    // is why it is installed in BeforeLoading and not in SetUp.
    void BeforeLoading() override {
        InstallIntoDriverFolder(machine(), "Tamsheetlong.res", u"Tamsheetlong.dll");
    }
    void SetUp() override {
        UiModuleTest::SetUp();
        if (HasFatalFailure()) return;
        longModule_ = LoadLibraryW(InDriverFolder(u"Tamsheetlong.dll").c_str());
        ASSERT_NE(longModule_, nullptr);
        context_ = std::make_unique<UiContext>();
        // pub and priv point into the context's own devmode, so each test edits the settings that
        // DuplexNoteText reads.
        context_->pub = &context_->devmode.pub;
        context_->priv = &context_->devmode.priv;
        context_->languageDll = longModule_;
        context_->pub->dmPaperSize = DMPAPER_LETTER;
        context_->pub->dmMediaType = DMMEDIA_STANDARD;
        // Letter paper, standard media and one-sided printing give no reason for either note.
        context_->pub->dmDuplex = DMDUP_SIMPLEX;
    }
    void TearDown() override {
        if (longModule_) FreeLibrary(longModule_);
        UiModuleTest::TearDown();
    }

    HMODULE longModule_ = nullptr;
    std::unique_ptr<UiContext> context_;
};

// Two reasons of 700 characters each, and their separator, whole.
TEST_F(BasicNotes, LongReasonsAreGivenWhole) {
    context_->pub->dmMediaType = 258;
    context_->pub->dmPaperSize = DMPAPER_A5;
    const std::u16string text = DuplexNoteText(context_.get());
    // Media 258 and A5 each add a 700-character reason, joined by one '|', which makes 700 + 1 +
    // 700 = 1401 characters.
    ASSERT_EQ(text.size(), 1401u);
    EXPECT_EQ(text.substr(0, 6), u"media-");
    EXPECT_EQ(text[700], u'|');
    EXPECT_EQ(text.substr(701, 6), u"paper-");
}

TEST_F(BasicNotes, NothingToSayGivesNoText) {
    EXPECT_EQ(DuplexNoteText(context_.get()), u"");
    EXPECT_EQ(ReverseNoteText(context_.get()), u"");
    // A null context gives an empty text rather than failing.
    EXPECT_EQ(DuplexNoteText(nullptr), u"");
}

}  // namespace
}  // namespace tam::test

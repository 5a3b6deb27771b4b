/*
 * Tests how LanguageSettings turns a locale name into a language folder, and how SetFolder with an
 * empty name takes the folder from the LC_ALL environment variable.
 */
#include "foundation/LanguageSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(LanguageSettingsTest, NoFolderUntilOneIsSet)
{
    EXPECT_FALSE(g_Language.HasFolder());
    EXPECT_EQ(g_Language.GetFolder(), "");
    LanguageSettings settings;
    settings.SetFolder("fr/");
    EXPECT_TRUE(settings.HasFolder());
    EXPECT_EQ(settings.GetFolder(), "fr/");
}

TEST(LanguageSettingsTest, FolderFromTheLocale)
{
    struct Case {
        const char* locale;
        const char* folder;
    };
    // The language part is lowercased and mapped, so nb gives no and pt_BR plain pt; English and C
    // locales give no folder.
    const Case cases[] = {{"de_DE.UTF-8", "de/"}, {"ru_RU", "ru/"},  {"pt_BR.UTF-8", "pt/"}, {"nb_NO.UTF-8", "no/"},
                          {"sl", "sl/"},           {"en_US.UTF-8", ""}, {"C", ""},            {"", ""},
                          {"C.UTF-8", ""},         {"UK_ua", "uk/"}};
    for (const Case& c : cases)
        EXPECT_EQ(LanguageSettings::FolderForLocale(c.locale), c.folder) << c.locale;
}

TEST(LanguageSettingsTest, EmptyNameUsesTheInterfaceLanguage)
{
    setenv("LC_ALL", "it_IT.UTF-8", 1);
    LanguageSettings italian;
    italian.SetFolder("");
    EXPECT_EQ(italian.GetFolder(), "it/");

    // English has no folder: the flag is set and the folder stays as it was.
    setenv("LC_ALL", "en_GB.UTF-8", 1);
    LanguageSettings english;
    english.SetFolder("");
    EXPECT_TRUE(english.HasFolder());
    EXPECT_EQ(english.GetFolder(), "");
    italian.SetFolder("");
    EXPECT_EQ(italian.GetFolder(), "it/");
    // Removes the variable so the value set here does not reach later tests.
    unsetenv("LC_ALL");
}

} // namespace

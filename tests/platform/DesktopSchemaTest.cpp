#include "fakes/Fakes.h"
#include "platform/desktop/BackendFactory.h"
#include "platform/desktop/ProcessRunner.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

// The desktops whose shells cannot run here, told through the real gsettings
// against the schemas Debian installs. The keyfile backend refuses a key the
// schema lacks, a value of the wrong type and a choice outside an enum, so every
// key and value a backend writes is checked by the desktop's own rules.
namespace zeb {
namespace {

using P = WallpaperPlacement;

std::string Get(const std::string& schema, const std::string& key) {
    ProcessResult r = ProcessRunner::run({"gsettings", "get", schema, key});
    EXPECT_TRUE(r.ok()) << schema << " " << key << ": " << r.error;
    if (!r.output.empty() && r.output.back() == '\n')
        r.output.pop_back();
    return r.output;
}

class DesktopSchemaTest : public testing::Test {
  protected:
    test::TempHome home; // the keyfile lives in its XDG_CONFIG_HOME
    test::ScopedEnv backend{"GSETTINGS_BACKEND", "keyfile"};
};

TEST_F(DesktopSchemaTest, InstalledSchemasAcceptEveryKeyAndValueTheBackendsWrite) {
    for (const char* schema :
         {"org.gnome.desktop.background", "org.cinnamon.desktop.background",
          "org.cinnamon.desktop.background.slideshow", "org.mate.background"}) {
        ASSERT_TRUE(ProcessRunner::run({"gsettings", "list-keys", schema}).ok())
            << schema << " is not installed (scripts/deps.sh installs it)";
    }
    // A name that needs quoting in every layer: space, quote, backslash, non-ASCII.
    const std::string file = "/pics/a \"b\\ é.bmp";
    const std::string uri = "'file:///pics/a%20%22b%5C%20%C3%A9.bmp'";
    const std::string printed = "'/pics/a \"b\\\\ é.bmp'"; // as gsettings prints it
    const Rgb color{0x10, 0x20, 0x30};
    const std::string gnome = "org.gnome.desktop.background";
    const std::string cinnamon = "org.cinnamon.desktop.background";
    const std::string mate = "org.mate.background";
    struct Row {
        DesktopKind kind;
        P placement;
        std::map<std::pair<std::string, std::string>, std::string> expected;
    };
    const std::vector<Row> rows = {
        {DesktopKind::Gnome,
         P::Tile,
         {{{gnome, "picture-uri"}, uri},
          {{gnome, "picture-uri-dark"}, uri},
          {{gnome, "picture-options"}, "'wallpaper'"},
          {{gnome, "primary-color"}, "'#102030'"},
          {{gnome, "color-shading-type"}, "'solid'"}}},
        {DesktopKind::Gnome, P::Center, {{{gnome, "picture-options"}, "'centered'"}}},
        // The colour alone keeps the last picture's name but shows none of it.
        {DesktopKind::Gnome,
         P::ColorOnly,
         {{{gnome, "picture-options"}, "'none'"}, {{gnome, "picture-uri"}, uri}}},
        {DesktopKind::Cinnamon,
         P::Tile,
         {{{cinnamon, "picture-uri"}, uri},
          {{cinnamon, "picture-options"}, "'wallpaper'"},
          {{cinnamon, "primary-color"}, "'#102030'"},
          {{cinnamon, "color-shading-type"}, "'solid'"},
          {{cinnamon + ".slideshow", "slideshow-enabled"}, "false"}}},
        {DesktopKind::Cinnamon, P::Center, {{{cinnamon, "picture-options"}, "'centered'"}}},
        {DesktopKind::Cinnamon, P::ColorOnly, {{{cinnamon, "picture-options"}, "'none'"}}},
        {DesktopKind::Mate,
         P::Tile,
         {{{mate, "picture-filename"}, printed},
          {{mate, "picture-options"}, "'wallpaper'"},
          {{mate, "primary-color"}, "'#102030'"},
          {{mate, "color-shading-type"}, "'solid'"}}},
        {DesktopKind::Mate, P::Center, {{{mate, "picture-options"}, "'centered'"}}},
        {DesktopKind::Mate, P::ColorOnly, {{{mate, "picture-filename"}, "''"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "desktop " << static_cast<int>(row.kind) << " placement "
                                        << static_cast<int>(row.placement));
        EXPECT_TRUE(BackendFactory::make(row.kind)->apply({file, row.placement, color}));
        for (const auto& [key, value] : row.expected)
            EXPECT_EQ(Get(key.first, key.second), value) << key.first << " " << key.second;
    }
}

} // namespace
} // namespace zeb

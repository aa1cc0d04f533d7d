// Linked into the window tests of a Windows build. Its offscreen platform renders with
// FreeType, which hints fully by default on Windows, so texts come out a few pixels wider
// than in the offscreen tests on Linux (fontconfig's slight hinting) that the layout was
// measured by. The window tests hint as Linux does.

#include <QFont>
#include <QGuiApplication>

namespace {

void hintAsOffscreenOnLinux() {
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        return;
    QFont font = QGuiApplication::font();
    font.setHintingPreference(QFont::PreferVerticalHinting);
    QGuiApplication::setFont(font);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(hintAsOffscreenOnLinux)

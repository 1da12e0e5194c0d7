/*
 * Turns argv into QStrings and parses the three options. It answers a parse error, an unexpected
 * argument, --help or --version on the terminal, in that order of priority, and sets exitCode only
 * in those cases. Whether --actualize was given is recorded every time. DisplayAvailable decides
 * from the environment whether a window can open, and explains on stderr in French when it cannot.
 */
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace app {

CommandLineResult ReadCommandLine(int argc, char** argv) {
    QStringList arguments;
    // Arguments are decoded from the locale's 8-bit encoding.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Saisie des Fiches Garvex & Kundor : véhicules d'occasion, de démonstration, commandes de véhicules "
        "neufs et clients de la concession.\nLes paramètres (serveur, fiche, utilisateur) sont lus dans "
        "Garvex/TAXGarvex.ini du dossier de données de l'utilisateur (APPDATA, sinon ~/.config)."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Affiche cette aide."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Affiche la version."));
    const QCommandLineOption actualize(
        QStringLiteral("actualize"),
        QStringLiteral("Demande à la fenêtre ouverte de relire ses paramètres et de recharger la fiche."));
    parser.addOptions({help, version, actualize});

    CommandLineResult result;
    // Every refusal prints the reason and a hint to use --help on stderr, and ends the program
    // with code 2.
    const auto refuse = [&result](const QString& what) {
        std::fprintf(stderr, "garvex : %s\nEssayez « garvex --help ».\n", qPrintable(what));
        result.exitCode = 2;
    };
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        // An unknown option is shown with the dash it was given with: "-x" for a one-letter name,
        // "--foo" for a longer one. Any other parse error uses Qt's own text.
        refuse(unknown.isEmpty()
                   ? parser.errorText()
                   : QStringLiteral("option inconnue : ") +
                         (unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) +
                         unknown.first());
    } else if (!parser.positionalArguments().isEmpty()) {
        // No positional arguments are accepted, and only the first one is named in the message.
        refuse(QStringLiteral("argument inattendu : ") + parser.positionalArguments().first());
    } else if (parser.isSet(help)) {
        // Qt writes its headings in English, and the program's name only once an application exists.
        QString text = parser.helpText();
        text.replace(QStringLiteral("Usage: <executable_name>"), QStringLiteral("Usage : garvex"))
            .replace(QStringLiteral("Options:"), QStringLiteral("Options :"));
        std::fputs(qPrintable(text), stdout);
        result.exitCode = 0;
    } else if (parser.isSet(version)) {
        std::printf("garvex %s\n", GARVEX_VERSION);
        result.exitCode = 0;
    }
    result.line.actualize = parser.isSet(actualize);
    return result;
}

bool DisplayAvailable() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Platforms that draw without a display server (offscreen, minimal, vnc...) need none.
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland")) return true;
    // Either variable being non-empty is enough, whichever platform was named.
    if (!qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty()) return true;
    std::fputs("garvex : aucun écran disponible (ni DISPLAY ni WAYLAND_DISPLAY) ; la fenêtre ne peut pas "
               "s'ouvrir.\nLancez garvex depuis une session graphique, ou avec QT_QPA_PLATFORM=offscreen "
               "pour un usage sans écran.\n",
               stderr);
    return false;
}

} // namespace app

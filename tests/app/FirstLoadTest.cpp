// The first load: version check, proxy, bad parameter files and unreachable servers.
#include "WindowFixture.h"

#include <QLabel>

TEST_F(WindowTest, InstalledVersionAgainstOCXVersion) {
    const QString folder = dir.filePath("components");
    QDir().mkpath(folder);
    const struct {
        const char* what;
        QString installed; // empty: no version file
        QString expected;
        QString shown;
        bool red;
    } cases[] = {
        {"comma form matches", "1.0.2.45", "1,0,2,45", "TAxGarvex-1,0,2,45-", false},
        {"dotted form differs", "1.0.2.45", "1.0.2.45", "TAxGarvex-1,0,2,45-", true},
        {"nothing installed, nothing expected", "", "", "TAxGarvex--", false},
        {"nothing installed", "", "1,0,2,45", "TAxGarvex--", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(folder + "/AxGarvex.ocx.version");
        if (!c.installed.isEmpty()) {
            QFile f(folder + "/AxGarvex.ocx.version");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.installed.toLatin1() + "\n");
        }
        WriteIni(Parameters({{"BaseHRef", ""},
                             {"OCXName", "AxGarvex.ocx"},
                             {"OCXVersion", c.expected},
                             {"OCXFolder", folder}}));
        auto w = Open();
        const QColor normal = w->LbVersion->palette().color(QPalette::WindowText);
        Tick(*w);
        EXPECT_EQ(w->LbVersion->text(), c.shown);
        const QColor now = w->LbVersion->palette().color(QPalette::WindowText);
        EXPECT_EQ(now == QColor(Qt::red), c.red);
        if (!c.red) {
            EXPECT_EQ(now, normal);
        }
    }
}

TEST_F(WindowTest, ProxyFromTheEnvironment) {
    const struct {
        const char* http_proxy;
        const char* HTTP_PROXY;
        QString debugLine; // empty: no proxy
        QString versionTail;
    } cases[] = {
        {"proxy:8080", "", "proxy - 8080 - ", "proxy:8080-"},
        {"proxy", "", "proxy - 80 - ", "proxy-"},
        {"proxy:abc", "", "proxy - 80 - ", "proxy:abc-"},
        {"http://agent:secret@proxy.garage.fr:3128/", "", "proxy.garage.fr - 3128 - ",
         "proxy.garage.fr:3128-"},
        {"", "autre:81", "autre - 81 - ", "autre:81-"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.http_proxy + std::string("/") + c.HTTP_PROXY);
        qputenv("http_proxy", c.http_proxy);
        qputenv("HTTP_PROXY", c.HTTP_PROXY);
        WriteIni(Parameters({{"BaseHRef", ""}, {"Trace", "1"}}));
        auto w = Open();
        Tick(*w);
        if (c.debugLine.isEmpty()) {
            EXPECT_TRUE(w->State.ProxyAddress.isEmpty());
            EXPECT_EQ(w->LbVersion->text(), "TAxGarvex--");
            continue;
        }
        EXPECT_EQ(w->LbDebugInfo1->text(), c.debugLine);
        EXPECT_TRUE(w->LbVersion->text().endsWith("-" + c.versionTail)) << w->LbVersion->text().toStdString();
        EXPECT_TRUE(TraceLines(Temp()).contains("25/12/2009 14:03:22 - Connexion Proxy : " + c.debugLine));
        EXPECT_FALSE(TraceLines(Temp()).join('\n').contains("secret"));
    }
}

TEST_F(WindowTest, RequestsTravelThroughTheProxy) {
    qputenv("http_proxy", QStringLiteral("127.0.0.1:%1").arg(server.Port()).toLatin1());
    WriteIni(Parameters({{"BaseHRef", "http://concession.invalid/"}}));
    auto w = Open();
    Tick(*w);
    EXPECT_EQ(server.Count("http://concession.invalid/AxInfoVO?XMLC_OutputFormat=XML&idTVO=12"), 1);
    EXPECT_EQ(w->WarningLine(), "");
}

TEST_F(WindowTest, BadParametersStartTheWindowAndSayWhy) {
    const struct {
        const char* what;
        std::function<void()> prepare;
        QString says;
    } cases[] = {
        {"no parameter file can exist",
         [this] {
             QFile blocker(dir.filePath("blocker"));
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
             qputenv("APPDATA", dir.filePath("blocker/appdata").toUtf8());
         },
         "Fichier de paramètres introuvable : "},
        {"empty file", [this] { WriteIni({}); }, "Aucun paramètre dans la section [Options]"},
        {"not an INI file",
         [this] {
             QFile f(IniPath());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR=", 18));
         },
         "Aucun paramètre dans la section [Options]"},
        {"unreadable", [this] { QDir().mkpath(IniPath()); }, "Fichier de paramètres illisible : "},
        {"empty BaseHRef",
         [this] {
             WriteIni(Parameters({{"BaseHRef", ""}}));
         },
         "Adresse du serveur (BaseHRef) absente"},
        {"unreachable server",
         [this] {
             WriteIni(Parameters({{"BaseHRef", "http://127.0.0.1:1/"}}));
         },
         "Exception : "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        QDir(AppData()).removeRecursively();
        QDir().mkpath(AppData() + "/Garvex");
        c.prepare();
        auto w = Open();
        Tick(*w);
        EXPECT_TRUE(w->WarningLine().contains(c.says)) << w->WarningLine().toStdString();
        EXPECT_TRUE(w->PanelWarning->isVisibleTo(w.get()));
        EXPECT_TRUE(w->LbDebugInfo0->isVisibleTo(w.get()));
        EXPECT_LE(w->LbDebugInfo0->y() + w->LbDebugInfo0->height(), w->height());
        EXPECT_FALSE(w->PanelSplash->isVisibleTo(w.get()));
        EXPECT_EQ(dialogs.CurrentCursor(), platform::Cursor::Default);
    }
}

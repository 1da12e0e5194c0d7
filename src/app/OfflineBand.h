#pragma once
// The band that says writes wait for the server: how many, and whether their sending is stopped
// by a refusal. Hidden while nothing waits.
#include <QLabel>

namespace app {

class OfflineBand : public QLabel {
public:
    // Laid in the free place of the button row, where it stays visible whatever the tab.
    explicit OfflineBand(QWidget* parent);
    void Show(int waiting, bool stopped);
};

} // namespace app

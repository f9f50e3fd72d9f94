#pragma once

#include "app/ui/FormWindow.h"
#include "programmecard/TitleList.h"


#include <optional>
#include <vector>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;

/**
 * What the watch-list and favourites windows share: a top-level window of its own with a
 * heading, the list of a title table (`ListView1`, one item per listed entry, carrying its row),
 * the entry field `Text1` and "Elimina" (`Command2`), and a status bar whose first panel shows
 * the day the window was loaded. A list click selects that entry's row, "Elimina" deletes it
 * after a question. Coming to the front stops the main window's blinking watch-list notice;
 * the pointer over the window stops the day grid's hover-card delay. Closing the window unloads
 * it: the next opening loads it afresh.
 */
class TitleListWindow : public FormWindow
{
    Q_OBJECT

public:
    ~TitleListWindow() override;

    /** Reads the list, shows the day in the status bar. A table that cannot be read is reported
     *  once, and the window stays empty. */
    void formLoad() override;
    /** Acknowledges the main window's notice. */
    void formActivate() override;

    /** Shows the window in front, loading it first when needed, and runs its activation. */
    void showInFront();

    /** Reloads the list from the table; the selection and the entry field are dropped. */
    void CARICA_LISTA();
    /** Reloads the list and keeps the selected entry selected while its row is still listed. */
    void reloadKeepingSelection();
    /** Selects the entry of the list's current item: its stored text goes into Text1. */
    void ListView1_Click();
    /** "Elimina": deletes the selected entry after the question (LANG 100, OK / Cancel). */
    void Command2_Click();

    /** Whether the table could be read at the last reload. */
    bool tableAvailable() const { return m_available; }
    /** The row of the selected entry; nullopt while none is selected. */
    std::optional<qint64> selectedRow() const { return m_selected; }
    /** Whether the entry field holds a new entry, not yet stored ("Nuovo"). */
    bool newPending() const { return m_newPending; }

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QListWidget *ListView1 = nullptr;
    QLineEdit *Text1 = nullptr;
    QPushButton *Command2 = nullptr;
    QStatusBar *StatusBar1 = nullptr;

protected:
    TitleListWindow(DbFile file, const QString &name, const QString &caption,
                    const QString &heading, const QPixmap &decoration);

    /** The column under the list, where the entry field and the buttons go. */
    QBoxLayout *editorColumn() const { return m_editor; }
    /** The row that holds the list column; a window adds its own parts beside it. */
    QBoxLayout *bodyRow() const { return m_body; }
    /** A button of the window's own look. */
    QPushButton *button(const QString &name, const QString &caption);

    /** Shows which commands apply in the current state (nothing selected, selected, ...). */
    virtual void updateCommands() = 0;
    /** Stops the day grid's hover-card delay when the pointer moves over `widget`. */
    void stopsHoverDelay(QWidget *widget);

    /** Forgets the selection or the new entry and hides the entry field. */
    void clearSelection();
    /** Drops the selection and opens the entry field, empty, for a new entry. */
    void startNewEntry();

    const TitleList &list() const { return m_list; }
    const std::vector<TitleEntry> &entries() const { return m_entries; }
    void select(qint64 rowid, const QString &text);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TitleList m_list;
    std::vector<TitleEntry> m_entries;
    std::optional<qint64> m_selected;
    bool m_newPending = false;
    bool m_available = true;
    QBoxLayout *m_body = nullptr;
    QBoxLayout *m_editor = nullptr;
};

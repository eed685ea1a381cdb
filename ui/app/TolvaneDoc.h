#pragma once

#include "document/TolvaneFileInfo.h"
#include "framework/core/Document.h"

#include <memory>
#include <string>

class CRecoveryStore;
class QTimer;

// The header-template document: the two texts, the default texts for a new
// document, its file, its prompts, and Save offered only while it has unsaved
// changes.
//
// While it has unsaved changes it keeps a recovery copy in pRecovery, written a
// moment after the last edit; the copy goes when the document is saved or closed
// (its changes saved or discarded), unless the store keeps its copies because the
// program is ending without asking.
class CTolvaneDoc : public CDocument
{
public:
    explicit CTolvaneDoc(CRecoveryStore* pRecovery = nullptr);
    ~CTolvaneDoc() override;

    CTolvaneFileInfo m_fileInfo;

    // How long after the last edit the recovery copy is written, in milliseconds.
    static void SetRecoveryDelay(int nMilliseconds);

    // The user edited the texts: the recovery copy follows a moment later.
    void OnEdited();
    // Writes the recovery copy now, with what the views hold (quietly: a text that
    // the document cannot take leaves the last texts taken), leaving the document's
    // own texts as they are. Nothing for a document without unsaved changes.
    void WriteRecoveryCopy();
    // The texts of a recovery copy into the document and its views; the document is
    // then modified, and its own recovery copy written. The copy strLeftCopy that an
    // ended instance left goes once the texts are safe: in this document's own copy,
    // or saved; it also goes when the document is closed without saving, and stays
    // when the program ends without asking.
    void TakeRecoveredTexts(const CTolvaneFileInfo& info, const std::string& strLeftCopy);
    // The errno of the last recovery copy that could not be written, or 0.
    int RecoveryError() const { return m_nRecoveryErrno; }
    // Why the unsaved changes have no recovery copy ("Unsaved changes to Tolvan1
    // cannot be kept for recovery: No space left on device"); empty while they have.
    QString RecoveryFailureText() const;

    // A new document that nobody has edited and that was never saved or recovered: a
    // style's own texts stand in for its default ones.
    bool IsUntouchedNew() const;

    // Both texts to their defaults, then the reset of a new document.
    bool OnNewDocument() override;
    // Every view commits its edit boxes into the document, in the order the views
    // were attached; then the save itself, which removes the recovery copy.
    bool OnSaveDocument(const QString& strPath) override;

    bool OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate) override;
    void OnUpdateFileSave(CCmdUI* pCmdUI);

protected:
    bool ReadFromFile(const QString& strPath, QString& strMessage) override;
    bool WriteToFile(const QString& strPath, QString& strMessage) override;
    QString SaveChangesPrompt() const override;
    QString ProposedSaveAsName() const override;
    QString TitleOfPath(const QString& strPath) const override;

private:
    void ForgetLeftCopy();

    CRecoveryStore* m_pRecovery;
    int m_nRecoveryKey = 0;
    int m_nRecoveryErrno = 0;
    std::string m_strLeftCopy;
    bool m_bTouched = false; // edited, recovered or read since it was made new
    std::unique_ptr<QTimer> m_pRecoveryTimer;
};

#pragma once

// CDialog: a dialog made from a template written in code (DialogTemplate.h), modal through
// DoModal or modeless through Create, with the MFC handlers OnInitDialog, OnOK and OnCancel.
//
// The object binds itself to the dialog window as soon as the window exists, so its WindowProc
// sees WM_SETFONT, WM_INITDIALOG and everything after. OnOK validates through UpdateData(TRUE)
// and ends the dialog with IDOK only when that succeeds; OnCancel ends it with IDCANCEL. A
// modeless dialog's OnOK and OnCancel end it the same way, which hides it; its owner destroys it.

#include "platform/win/DialogManager.h"
#include "platform/win/DialogTemplate.h"
#include "platform/win/Wnd.h"

class CDialog : public CWnd {
public:
    CDialog() = default;
    explicit CDialog(const velk::win::DialogTemplate& dialogTemplate, CWnd* parent = nullptr);
    ~CDialog() override;

    // The template is copied; set it before DoModal or Create when the constructor did not.
    void SetTemplate(const velk::win::DialogTemplate& dialogTemplate) { templateData = dialogTemplate; }
    const velk::win::DialogTemplate& Template() const { return templateData; }

    // Returns the EndDialog result, or -1 when the dialog could not be made.
    virtual INT_PTR DoModal();
    // Modeless; shown when the template has WS_VISIBLE.
    BOOL Create(CWnd* parent = nullptr);
    using CWnd::Create;
    BOOL CreateIndirect(const velk::win::DialogTemplate& dialogTemplate, CWnd* parent = nullptr);
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    void SetDefID(UINT id) { SendMessage(DM_SETDEFID, id); }
    DWORD GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID)); }
    void NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
    void GotoDlgCtrl(CWnd* control) const;
    void MapDialogRect(RECT* rect) const { ::MapDialogRect(m_hWnd, rect); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    CWnd* parentWindow = nullptr;

private:
    HWND MakeWindow(HWND parent, bool visible);
    velk::win::DialogTemplate templateData;
};

object Form_About: TForm_About
  Left = 300
  Top = 200
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'About'
  ClientHeight = 214
  ClientWidth = 330
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  Position = poScreenCenter
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object TeThemeEngine1: TTeThemeEngine
    ColorAutoChanging = True
    DeltaBrightness = 0
    DeltaHue = 0
    ThemeClass = {050000004C696E6573}
  end
  object TeThemeForm: TTeThemeForm
    BorderIcons = [kbiClose]
    Caption = 'About'
    ThemeEngine = TeThemeEngine1
    WindowState = kwsNormal
  end
  object Bevel1: TBevel
    Left = 8
    Top = 8
    Width = 314
    Height = 160
    Shape = bsFrame
  end
  object Image1: TImage
    Left = 20
    Top = 20
    Width = 96
    Height = 96
  end
  object Label_Product: TLabel
    Transparent = True
    Left = 132
    Top = 24
    Caption = 'RZ4180'
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -19
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsBold]
    ParentFont = False
  end
  object Label_Version: TLabel
    Transparent = True
    Left = 132
    Top = 56
    Caption = 'Version 3.0'
  end
  object Label1: TLabel
    Transparent = True
    Left = 20
    Top = 128
    Caption = 'Web:'
  end
  object Label3: TLabel
    Transparent = True
    Left = 72
    Top = 128
    Cursor = crHandPoint
    Caption = 'https://www.example.com/rz4180'
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clBlue
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsUnderline]
    ParentFont = False
    OnClick = Label3Click
  end
  object Label2: TLabel
    Transparent = True
    Left = 20
    Top = 146
    Caption = 'E-mail:'
  end
  object Label4: TLabel
    Transparent = True
    Left = 72
    Top = 146
    Cursor = crHandPoint
    Caption = 'support@example.com'
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clBlue
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsUnderline]
    ParentFont = False
    OnClick = Label4Click
  end
  object TeThemeButton1: TTeThemeButton
    ThemeEngine = TeThemeEngine1
    Left = 128
    Top = 180
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Close'
    ModalResult = 2
    TabOrder = 0
  end
end

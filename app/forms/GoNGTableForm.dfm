object Form_GoNGTable: TForm_GoNGTable
  Left = 250
  Top = 150
  BorderIcons = []
  BorderStyle = bsDialog
  Caption = 'GoNG Table'
  ClientHeight = 400
  ClientWidth = 560
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  Position = poScreenCenter
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  object TeThemeEngine1: TTeThemeEngine
    ColorAutoChanging = True
    DeltaBrightness = 0
    DeltaHue = 0
    ThemeClass = {050000004C696E6573}
  end
  object TeThemeForm: TTeThemeForm
    BorderIcons = []
    Caption = 'View Battery Recorder'
    ThemeEngine = TeThemeEngine1
    WindowState = kwsNormal
  end
  object Label4: TLabel
    Transparent = True
    Left = 12
    Top = 16
    Caption = 'Name'
  end
  object TeThemeComboBox1: TTeThemeComboBox
    ThemeEngine = TeThemeEngine1
    Left = 56
    Top = 12
    Width = 170
    Height = 21
    TabOrder = 0
  end
  object TeThemeButton6: TTeThemeButton
    ThemeEngine = TeThemeEngine1
    Left = 232
    Top = 10
    Width = 70
    Height = 25
    Caption = 'Display'
    TabOrder = 1
    OnClick = TeThemeButton6Click
  end
  object TeThemeButton7: TTeThemeButton
    ThemeEngine = TeThemeEngine1
    Left = 308
    Top = 10
    Width = 92
    Height = 25
    Caption = 'Delete Table'
    TabOrder = 2
    OnClick = TeThemeButton7Click
  end
  object TeThemeButton2: TTeThemeButton
    ThemeEngine = TeThemeEngine1
    Left = 406
    Top = 10
    Width = 64
    Height = 25
    Caption = 'Report'
    Enabled = False
    TabOrder = 3
    OnClick = TeThemeButton2Click
  end
  object TeThemeButton5: TTeThemeButton
    ThemeEngine = TeThemeEngine1
    Left = 476
    Top = 10
    Width = 72
    Height = 25
    Caption = 'Close'
    ModalResult = 2
    TabOrder = 4
  end
  object DBGrid1: TDBGrid
    Left = 12
    Top = 44
    Width = 536
    Height = 344
    TabOrder = 5
  end
  object BatteryRecordTable: TTable
  end
  object BatteryRecordDataSource: TDataSource
  end
  object GoNGDatabase: TDatabase
    SessionName = 'Default'
  end
  object frDBDataSet1: TfrDBDataSet
    DataSet = BatteryRecordTable
  end
  object frReport1: TfrReport
    Dataset = frDBDataSet1
    InitialZoom = pzDefault
    PreviewButtons = [pbZoom, pbLoad, pbSave, pbPrint, pbFind, pbHelp, pbExit]
    OnBeforePrint = frReport1BeforePrint
    ReportForm = {19000000}
  end
end

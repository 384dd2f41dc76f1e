object frProgressForm: TfrProgressForm
  Left = 200
  Top = 108
  BorderIcons = [biMinimize, biMaximize]
  BorderStyle = bsDialog
  ClientHeight = 106
  ClientWidth = 278
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Position = poScreenCenter
  PixelsPerInch = 96
  TextHeight = 13
  object Label1: TLabel
    Left = 20
    Top = 26
    Width = 237
    Height = 13
    Alignment = taCenter
    AutoSize = False
  end
  object Label2: TLabel
    Left = 20
    Top = 42
    Width = 237
    Height = 13
    Alignment = taCenter
    AutoSize = False
  end
  object Button1: TButton
    Left = 101
    Top = 72
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Cancel'
    TabOrder = 0
    OnClick = Button1Click
  end
end

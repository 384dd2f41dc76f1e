object frPreviewForm: TfrPreviewForm
  Left = 192
  Top = 107
  Caption = 'Print preview'
  ClientHeight = 293
  ClientWidth = 459
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  KeyPreview = True
  ShowHint = True
  WindowState = wsMaximized
  OnActivate = FormActivate
  OnClose = FormClose
  OnCreate = FormCreate
  OnDeactivate = FormDeactivate
  OnDestroy = FormDestroy
  OnKeyDown = FormKeyDown
  OnMouseDown = FormMouseDown
  OnResize = FormResize
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  object TopPanel: TPanel
    Left = 0
    Top = 0
    Width = 459
    Height = 33
    Align = alTop
    BevelOuter = bvNone
    TabOrder = 0
    object Bevel2: TBevel
      Left = 0
      Top = 0
      Width = 459
      Height = 2
      Align = alTop
      Shape = bsTopLine
    end
    object Panel1: TPanel
      Left = 4
      Top = 6
      Width = 273
      Height = 24
      BevelOuter = bvNone
      TabOrder = 0
      object ZoomBtn: TfrTBButton
        Left = 0
        Top = 0
        Width = 53
        Height = 24
        Tag = 200
        Caption = '200%'
        GrayedInactive = False
        Margin = 3
        OnClick = ZoomBtnClick
      end
      object frTBSeparator1: TfrTBSeparator
        Left = 53
        Top = 0
        Width = 8
        Height = 24
        DrawBevel = False
      end
      object LoadBtn: TfrTBButton
        Left = 61
        Top = 0
        Width = 24
        Height = 24
        Tag = 201
        GrayedInactive = False
        OnClick = LoadBtnClick
      end
      object SaveBtn: TfrTBButton
        Left = 85
        Top = 0
        Width = 24
        Height = 24
        Tag = 202
        GrayedInactive = False
        OnClick = SaveBtnClick
      end
      object PrintBtn: TfrTBButton
        Left = 109
        Top = 0
        Width = 24
        Height = 24
        Tag = 203
        GrayedInactive = False
        OnClick = PrintBtnClick
      end
      object PageSetupBtn: TfrTBButton
        Left = 133
        Top = 0
        Width = 24
        Height = 24
        Tag = 203
        GrayedInactive = False
        OnClick = PageSetupBtnClick
      end
      object frTBSeparator2: TfrTBSeparator
        Left = 157
        Top = 0
        Width = 8
        Height = 24
        DrawBevel = False
      end
      object FindBtn: TfrTBButton
        Left = 165
        Top = 0
        Width = 24
        Height = 24
        Tag = 204
        GrayedInactive = False
        OnClick = FindBtnClick
      end
      object HelpBtn: TfrTBButton
        Left = 189
        Top = 0
        Width = 24
        Height = 24
        Tag = 0
        GrayedInactive = False
        OnClick = HelpBtnClick
      end
      object frTBSeparator3: TfrTBSeparator
        Left = 213
        Top = 0
        Width = 8
        Height = 24
        DrawBevel = False
      end
      object ExitBtn: TfrTBButton
        Left = 221
        Top = 0
        Width = 24
        Height = 24
        Tag = 205
        GrayedInactive = False
        OnClick = ExitBtnClick
      end
    end
  end
  object PreviewPanel: TPanel
    Left = 0
    Top = 33
    Width = 459
    Height = 260
    Align = alClient
    BevelOuter = bvNone
    TabOrder = 1
    object ScrollBox1: TScrollBox
      Left = 0
      Top = 0
      Width = 459
      Height = 242
      Align = alClient
      BorderStyle = bsNone
      TabOrder = 0
      object RPanel: TPanel
        Left = 443
        Top = 0
        Width = 16
        Height = 242
        Align = alRight
        BevelOuter = bvNone
        TabOrder = 0
        object VScrollBar: TScrollBar
          Left = 0
          Top = 0
          Width = 16
          Height = 209
          Kind = sbVertical
          LargeChange = 200
          Max = 32000
          SmallChange = 10
          TabOrder = 0
          TabStop = False
          OnChange = VScrollBarChange
          OnEnter = HScrollBarEnter
        end
        object PgUp: TfrSpeedButton
          Left = 0
          Top = 210
          Width = 16
          Height = 16
          OnClick = PgUpClick
        end
        object PgDown: TfrSpeedButton
          Left = 0
          Top = 226
          Width = 16
          Height = 16
          OnClick = PgDownClick
        end
      end
    end
    object BPanel: TPanel
      Left = 0
      Top = 242
      Width = 459
      Height = 18
      Align = alBottom
      BevelOuter = bvNone
      TabOrder = 1
      object Bevel1: TBevel
        Left = 0
        Top = 0
        Width = 80
        Height = 18
        Tag = 206
      end
      object Label1: TLabel
        Left = 3
        Top = 3
        Width = 74
        Height = 13
        Tag = 206
        AutoSize = False
      end
      object Bevel3: TBevel
        Left = 80
        Top = 0
        Width = 153
        Height = 18
        Tag = 206
      end
      object Label2: TLabel
        Left = 82
        Top = 3
        Width = 147
        Height = 13
        Tag = 206
        AutoSize = False
      end
      object HScrollBar: TScrollBar
        Left = 236
        Top = 1
        Width = 207
        Height = 16
        LargeChange = 200
        Max = 32000
        SmallChange = 10
        TabOrder = 0
        TabStop = False
        OnChange = HScrollBarChange
        OnEnter = HScrollBarEnter
      end
    end
  end
  object ProcMenu: TPopupMenu
    Left = 16
    Top = 64
    object N2001: TMenuItem
      Tag = 200
      Caption = '200%'
      GroupIndex = 1
      RadioItem = True
      OnClick = N3Click
    end
    object N1501: TMenuItem
      Tag = 150
      Caption = '150%'
      GroupIndex = 1
      RadioItem = True
      OnClick = N3Click
    end
    object N1001: TMenuItem
      Tag = 100
      Caption = '100%'
      GroupIndex = 1
      RadioItem = True
      Checked = True
      OnClick = N3Click
    end
    object N751: TMenuItem
      Tag = 75
      Caption = '75%'
      GroupIndex = 1
      RadioItem = True
      OnClick = N3Click
    end
    object N501: TMenuItem
      Tag = 50
      Caption = '50%'
      GroupIndex = 1
      RadioItem = True
      OnClick = N3Click
    end
    object N251: TMenuItem
      Tag = 25
      Caption = '25%'
      GroupIndex = 1
      RadioItem = True
      OnClick = N3Click
    end
    object N101: TMenuItem
      Tag = 10
      Caption = '10%'
      GroupIndex = 1
      RadioItem = True
      OnClick = N3Click
    end
    object N1: TMenuItem
      Tag = 1
      Caption = 'Page width'
      GroupIndex = 1
      RadioItem = True
      OnClick = N3Click
    end
    object N2: TMenuItem
      Tag = 2
      Caption = 'Whole page'
      GroupIndex = 1
      RadioItem = True
      OnClick = N3Click
    end
    object N3: TMenuItem
      Tag = 3
      Caption = 'Two pages'
      GroupIndex = 1
      RadioItem = True
      OnClick = N3Click
    end
    object N4: TMenuItem
      Caption = '-'
      GroupIndex = 1
    end
    object N5: TMenuItem
      Caption = 'Edit page'
      GroupIndex = 1
      OnClick = EditBtnClick
    end
    object N6: TMenuItem
      Caption = 'Add page'
      GroupIndex = 1
      OnClick = NewPageBtnClick
    end
    object N7: TMenuItem
      Caption = 'Delete page'
      GroupIndex = 1
      OnClick = DelPageBtnClick
    end
  end
  object OpenDialog: TOpenDialog
    Left = 48
    Top = 64
  end
  object SaveDialog: TSaveDialog
    Left = 80
    Top = 64
  end
end

// Which wrappers are generated and with which members. The names are checked
// against the Ext JS 6.2 classic documentation by generate.js: a member that
// Ext 6.2 does not have is left out (and listed in omitted.txt).
//
// Property entries: [Name, type, options]
//   type: bool | int | double | string | object | objlist | function | enum:<EnumType>
//   options: default (the field's initial value), option (config option name
//   when it is not the name with a lower-case first letter), kind:
//   'config' (default), 'configOrCall' (with call: the method), 'instance'
//   (T.member=value; with member), 'position' ("x"/"y", "left"/"top" on mobile).
// For the classes beyond the first four, types may be left out ('auto'):
// they are taken from the documentation, and a cfg with a setter becomes
// config-or-call.
'use strict';

const XTYPES = ['xtBox', 'xtButton', 'xtButtonGroup', 'xtColorPalette', 'xtComponent', 'xtContainer', 'xtCycle',
  'xtDataView', 'xtDatePicker', 'xtEditor', 'xtEditorGrid', 'xtFlash', 'xtGrid', 'xtListView', 'xtPaging', 'xtPanel',
  'xtProgress', 'xtPropertyGrid', 'xtSlider', 'xtSpacer', 'xtSplitButton', 'xtStatusBar', 'xtTabPanel', 'xtTreePanel',
  'xtViewPort', 'xtWindow', 'xtToolbar', 'xtTBButton', 'xtTBFill', 'xtTBItem', 'xtTBSeparator', 'xtTBSpacer',
  'xtTBSplit', 'xtTBText', 'xtMenu', 'xtColorMenu', 'xtDateMenu', 'xtMenuBaseItem', 'xtMenuCheckItem', 'xtMenuItem',
  'xtMenuSeparator', 'xtMenuTextItem', 'xtForm', 'xtCheckBox', 'xtCheckBoxGroup', 'xtCombo', 'xtDateField',
  'xtDisplayField', 'xtField', 'xtFieldSet', 'xtHidden', 'xtHTMLEditor', 'xtLabel', 'xtNumberField', 'xtRadio',
  'xtRadioGroup', 'xtTextArea', 'xtTextField', 'xtTimeField', 'xtTrigger', 'xtChart', 'xtBarChart',
  'xtCartesianChart', 'xtColumnChart', 'xtLineChart', 'xtPieChart'];

const enums = {
  TExtAbstractComponentXtype: XTYPES,
  TExtComponentRegion: ['rgCenter', 'rgNorth', 'rgEast', 'rgSouth', 'rgWest'],
  TExtContainerLayout: ['lyAuto', 'lyAbsolute', 'lyAccordion', 'lyAnchor', 'lyBorder', 'lyCard', 'lyColumn', 'lyFit',
    'lyForm', 'lyHbox', 'lyMenu', 'lyTable', 'lyToolbar', 'lyVbox'],
};

const classes = [
  {
    cpp: 'TExtUtilObservable', base: 'TExtFunction', ext: 'Ext.util.Observable', js: 'Ext.util.Observable',
    file: 'ext_util_observable', members: ['listeners'],
    props: [['Listeners', 'object']],
    methods: ['addEvents', 'addListener', 'enableBubble', 'fireEvent', 'hasListener', 'on', 'purgeListeners',
      'relayEvents', 'removeListener', 'resumeEvents', 'suspendEvents', 'un'],
  },
  {
    // Ext JS 6 has no Ext.AbstractComponent: its members are those of Ext.Component.
    cpp: 'TExtAbstractComponent', base: 'TExtUtilObservable', ext: 'Ext.Component', js: 'Ext.Component',
    file: 'ext_abstract_component', destroy: true,
    members: ['html', 'plugins', 'initialConfig', 'ownerCt', 'refOwner', 'style'],
    lists: ['bubbleEvents', 'plugins', 'stateEvents'],
    props: [
      ['AllowDomMove', 'bool', { default: true }], ['ApplyTo', 'string'], ['AutoEl', 'string'],
      ['AutoShow', 'bool'], ['BubbleEvents', 'objlist'], ['ClearCls', 'string', { default: 'x-form-clear-left' }],
      ['Cls', 'string'], ['ContentEl', 'string'], ['CtCls', 'string'], ['Data', 'string'],
      ['Disabled', 'bool', { kind: 'configOrCall', call: 'setDisabled' }],
      ['DisabledClass', 'string', { default: 'x-item-disabled' }], ['FieldLabel', 'string'], ['Hidden', 'bool'],
      ['HideLabel', 'bool'], ['HideMode', 'string'], ['HideParent', 'bool'], ['Html', 'string'],
      ['HtmlObject', 'object', { option: 'html' }], ['Id', 'string'], ['ItemCls', 'string'], ['ItemId', 'string'],
      ['LabelSeparator', 'string', { default: ':' }], ['LabelStyle', 'string'], ['OverCls', 'string'],
      ['Plugins', 'object'], ['PluginsArray', 'objlist', { option: 'plugins' }], ['Ptype', 'string'],
      ['Ref', 'string'], ['RenderTo', 'string'], ['StateEvents', 'objlist'], ['StateId', 'string'],
      ['Stateful', 'bool'], ['Style', 'string'], ['Tpl', 'string'], ['TplWriteMode', 'string'],
      ['Xtype', 'enum:TExtAbstractComponentXtype'],
      ['Disabled_', 'bool', { kind: 'instance', member: 'disabled' }], ['El', 'string'],
      ['Hidden_', 'bool', { kind: 'instance', member: 'hidden' }],
      ['InitialConfig', 'object', { kind: 'instance', member: 'initialConfig' }],
      ['OwnerCt', 'object', { kind: 'instance', member: 'ownerCt' }],
      ['RefOwner', 'object', { kind: 'instance', member: 'refOwner' }],
      ['Rendered', 'bool', { kind: 'instance', member: 'rendered' }], ['Split', 'bool'], ['CollapseMode', 'string'],
      ['MinWidth', 'int'], ['MaxWidth', 'int'], ['MinSize', 'int'], ['MaxSize', 'int'], ['Cmargins', 'string'],
      ['Closable', 'bool'], ['Anchor', 'string'], ['StyleExtObject', 'object', { option: 'style' }],
    ],
    methods: ['applyToMarkup', 'bubble', 'cloneConfig', 'disable', 'enable', 'findParentBy', 'findParentByType',
      'focus', 'getBubbleTarget', 'getEl', 'getId', 'getItemId', 'getXType', 'getXTypes', 'hide', 'isVisible',
      'isXType', 'mon', 'mun', 'nextSibling', 'previousSibling', 'removeClass', 'render', 'setDisabled',
      'setVisible', 'show', 'update'],
  },
  {
    cpp: 'TExtComponent', base: 'TExtAbstractComponent', ext: 'Ext.Component', js: 'Ext.Component',
    file: 'ext_component',
    props: [
      ['Anchor', 'string'], ['AutoHeight', 'bool'],
      ['AutoScroll', 'bool', { kind: 'configOrCall', call: 'setAutoScroll' }], ['AutoWidth', 'bool'],
      ['BoxMaxHeight', 'int'], ['BoxMaxWidth', 'int'], ['BoxMinHeight', 'int'], ['BoxMinWidth', 'int'],
      ['Flex', 'int'], ['Height', 'int', { kind: 'configOrCall', call: 'setHeight' }], ['Margins', 'string'],
      ['PageX', 'int'], ['PageY', 'int'], ['Region', 'enum:TExtComponentRegion'], ['TabTip', 'string'],
      ['Width', 'int', { kind: 'configOrCall', call: 'setWidth' }],
      ['X', 'int', { kind: 'position', mobile: 'left' }], ['Y', 'int', { kind: 'position', mobile: 'top' }],
    ],
    methods: ['getBox', 'getHeight', 'getOuterSize', 'getPosition', 'getResizeEl', 'getSize', 'getWidth',
      'setAutoScroll', 'setHeight', 'setPagePosition', ['setPosition', { mobile: ['setLeft', 'setTop'] }],
      'setSize', 'setWidth', 'syncSize', 'updateBox'],
  },
  {
    cpp: 'TExtContainer', base: 'TExtComponent', ext: 'Ext.container.Container', js: 'Ext.container.Container',
    file: 'ext_container', members: ['defaults', 'layout', 'layoutConfig'], lists: ['bubbleEvents', 'items'],
    props: [
      ['ActiveItem', 'string'], ['ActiveItemNumber', 'int', { option: 'activeItem' }],
      ['AutoDestroy', 'bool', { default: true }], ['BubbleEvents', 'objlist'], ['BufferResize', 'bool'],
      ['BufferResizeNumber', 'int', { option: 'bufferResize' }], ['DefaultType', 'enum:TExtAbstractComponentXtype'],
      ['Defaults', 'object'], ['DefaultsFunction', 'function', { option: 'defaults' }], ['ForceLayout', 'bool'],
      ['HideBorders', 'bool'], ['Items', 'objlist'], ['ItemsArray', 'objlist', { option: 'items' }],
      ['Layout', 'enum:TExtContainerLayout'], ['LayoutObject', 'object', { option: 'layout' }],
      ['LayoutConfig', 'object'], ['MonitorResize', 'bool'], ['ResizeEvent', 'string'],
      ['Items_', 'objlist', { kind: 'instance', member: 'items' }], ['Colspan', 'int'], ['Rowspan', 'int'],
      ['LayoutString', 'string', { option: 'layout' }], ['ColumnWidth', 'double'],
    ],
    methods: ['add', 'cascade', 'doLayout', 'find', 'findBy', 'findById', 'findByType', 'get', 'getComponent',
      'getLayout', 'getLayoutTarget', 'insert', 'remove', 'removeAll'],
  },
  // The classes the controls create twins of; types from the documentation.
  {
    cpp: 'TExtPanelPanel', base: 'TExtContainer', ext: 'Ext.panel.Panel', js: 'Ext.panel.Panel', file: 'ext_panel',
    props: ['Title', 'Collapsible', 'Collapsed', 'BodyStyle', 'BodyBorder', 'BodyCls', 'BodyPadding', 'Border',
      'Frame', 'Header', 'IconCls', 'Glyph', 'TitleAlign', ['Tools', 'objlist'], 'Scrollable', 'Closable',
      'HeaderPosition', 'Ui', 'ManageHeight'],
    methods: ['setTitle', 'setIconCls', 'setGlyph', 'collapse', 'expand', 'toggleCollapse', 'addTool', 'getHeader',
      'setBodyStyle', 'addBodyCls', 'removeBodyCls', 'addDocked', 'removeDocked', 'getDockedItems', 'close',
      'setScrollable', 'setUI'],
  },
  {
    cpp: 'TExtWindowWindow', base: 'TExtPanelPanel', ext: 'Ext.window.Window', js: 'Ext.window.Window',
    file: 'ext_window',
    props: ['Modal', 'Maximizable', 'Minimizable', 'Maximized', 'Resizable', 'Draggable', 'Constrain',
      'ConstrainHeader', 'Plain', 'CloseAction', 'DefaultFocus', 'X', 'Y', 'Onesc'],
    methods: ['maximize', 'minimize', 'restore', 'toFront', 'toBack', 'center', 'setActive', 'alignTo',
      'toggleMaximize'],
  },
  {
    cpp: 'TExtContainerViewport', base: 'TExtContainer', ext: 'Ext.container.Viewport',
    js: 'Ext.container.Viewport', file: 'ext_viewport', props: [], methods: [],
  },
  {
    cpp: 'TExtFormFieldBase', base: 'TExtComponent', ext: 'Ext.form.field.Base', js: 'Ext.form.field.Base',
    file: 'ext_form_field_base',
    props: ['Name', ['Value', 'string'], 'FieldLabel', 'LabelAlign', 'LabelWidth', 'LabelSeparator', 'LabelStyle',
      'HideLabel', 'ReadOnly', 'InputType', 'FieldStyle', 'FieldCls', 'TabIndex', 'ValidateOnChange',
      'MsgTarget'],
    methods: ['setValue', 'getValue', 'setRawValue', 'getRawValue', 'getSubmitValue', 'setReadOnly',
      'setFieldLabel', 'setFieldStyle', 'reset', 'markInvalid', 'clearInvalid', 'isValid', 'validate',
      'setHideLabel', 'setLabelWidth', 'setLabelAlign'],
  },
  {
    cpp: 'TExtFormFieldText', base: 'TExtFormFieldBase', ext: 'Ext.form.field.Text', js: 'Ext.form.field.Text',
    file: 'ext_form_field_text',
    props: ['EmptyText', 'MaxLength', 'MinLength', 'AllowBlank', 'SelectOnFocus', 'EnableKeyEvents', 'Vtype',
      'EnforceMaxLength', 'Editable', 'Grow', 'CheckChangeBuffer'],
    methods: ['setEmptyText', 'selectText', 'setMaxLength', 'autoSize', 'setEditable'],
  },
  {
    cpp: 'TExtFormFieldTextArea', base: 'TExtFormFieldText', ext: 'Ext.form.field.TextArea',
    js: 'Ext.form.field.TextArea', file: 'ext_form_field_textarea',
    props: ['GrowMin', 'GrowMax', 'PreventScrollbars', 'EnterIsSpecial'], methods: [],
  },
  {
    cpp: 'TExtFormFieldCheckbox', base: 'TExtFormFieldBase', ext: 'Ext.form.field.Checkbox',
    js: 'Ext.form.field.Checkbox', file: 'ext_form_field_checkbox',
    props: ['BoxLabel', 'BoxLabelAlign', 'Checked', 'InputValue', 'UncheckedValue'],
    methods: ['setBoxLabel', 'isChecked'],
  },
  {
    cpp: 'TExtFormFieldComboBox', base: 'TExtFormFieldText', ext: 'Ext.form.field.ComboBox',
    js: 'Ext.form.field.ComboBox', file: 'ext_form_field_combobox',
    props: ['Store', 'DisplayField', 'ValueField', 'QueryMode', 'ForceSelection', 'TypeAhead', 'TriggerAction',
      'MinChars', 'MultiSelect', 'AnyMatch', 'CaseSensitive'],
    methods: ['expand', 'collapse', 'select', 'getStore', 'bindStore', 'clearValue'],
  },
  {
    cpp: 'TExtFormFieldDate', base: 'TExtFormFieldText', ext: 'Ext.form.field.Date', js: 'Ext.form.field.Date',
    file: 'ext_form_field_date',
    props: ['Format', 'AltFormats', 'SubmitFormat', ['MinValue', 'string'], ['MaxValue', 'string'], 'StartDay',
      'ShowToday'],
    methods: ['setMinValue', 'setMaxValue'],
  },
  {
    cpp: 'TExtFormFieldTime', base: 'TExtFormFieldText', ext: 'Ext.form.field.Time', js: 'Ext.form.field.Time',
    file: 'ext_form_field_time',
    props: ['Format', 'Increment', ['MinValue', 'string'], ['MaxValue', 'string'], 'SubmitFormat'],
    methods: ['setMinValue', 'setMaxValue'],
  },
  {
    cpp: 'TExtFormFieldDisplay', base: 'TExtFormFieldBase', ext: 'Ext.form.field.Display',
    js: 'Ext.form.field.Display', file: 'ext_form_field_display', props: ['HtmlEncode'], methods: [],
  },
  {
    cpp: 'TExtFormLabel', base: 'TExtComponent', ext: 'Ext.form.Label', js: 'Ext.form.Label',
    file: 'ext_form_label', props: ['Text', 'ForId'], methods: ['setText'],
  },
  {
    cpp: 'TExtFormFieldSet', base: 'TExtContainer', ext: 'Ext.form.FieldSet', js: 'Ext.form.FieldSet',
    file: 'ext_form_fieldset', props: ['Title', 'Collapsible', 'Collapsed', 'CheckboxToggle', 'Border'],
    methods: ['setTitle', 'collapse', 'expand', 'toggle'],
  },
  {
    cpp: 'TExtButtonButton', base: 'TExtComponent', ext: 'Ext.button.Button', js: 'Ext.button.Button',
    file: 'ext_button',
    props: ['Text', 'IconCls', 'Icon', 'Glyph', 'Pressed', 'EnableToggle', 'ToggleGroup', 'Menu', 'Tooltip',
      'Scale', 'IconAlign', 'ArrowAlign', 'Href', 'HrefTarget', 'TabIndex', 'Handler', 'AllowDepress'],
    methods: ['setText', 'setIconCls', 'setIcon', 'setGlyph', 'toggle', 'setTooltip', 'setHref', 'showMenu',
      'hideMenu', 'setScale', 'setPressed', 'getText'],
  },
  {
    cpp: 'TExtToolbarToolbar', base: 'TExtContainer', ext: 'Ext.toolbar.Toolbar', js: 'Ext.toolbar.Toolbar',
    file: 'ext_toolbar', props: ['Dock', 'Vertical', 'EnableOverflow', 'Overflow'], methods: [],
  },
  {
    cpp: 'TExtTabPanel', base: 'TExtPanelPanel', ext: 'Ext.tab.Panel', js: 'Ext.tab.Panel', file: 'ext_tab_panel',
    props: ['ActiveTab', 'TabPosition', 'DeferredRender', 'TabBar', 'TabRotation'],
    methods: ['setActiveTab', 'getActiveTab', 'getTabBar'],
  },
  {
    cpp: 'TExtPanelTool', base: 'TExtComponent', ext: 'Ext.panel.Tool', js: 'Ext.panel.Tool', file: 'ext_tool',
    props: ['Type', 'Tooltip', 'Callback', 'Handler', 'Glyph', 'IconCls'], methods: ['setType', 'setTooltip'],
  },
  {
    cpp: 'TExtImg', base: 'TExtComponent', ext: 'Ext.Img', js: 'Ext.Img', file: 'ext_img',
    props: ['Src', 'Alt', 'Title', 'Glyph', 'ImgCls'], methods: ['setSrc', 'setGlyph'],
  },
  {
    cpp: 'TExtMenuMenu', base: 'TExtPanelPanel', ext: 'Ext.menu.Menu', js: 'Ext.menu.Menu', file: 'ext_menu',
    props: ['Plain', 'ShowSeparator', 'AllowOtherMenus', 'IgnoreParentClicks'], methods: ['showAt', 'showBy'],
  },
  {
    cpp: 'TExtMenuItem', base: 'TExtComponent', ext: 'Ext.menu.Item', js: 'Ext.menu.Item', file: 'ext_menu_item',
    props: ['Text', 'IconCls', 'Icon', 'Glyph', 'Menu', 'Href', 'HrefTarget', 'Plain', 'Tooltip'],
    methods: ['setText', 'setIconCls', 'setIcon', 'setMenu', 'setHref', 'setTooltip'],
  },
];

// Members that the 6.2 code reads without documenting them, with the code
// that proves it (checked by generate.js and by the test of the names).
const undocumented = [
  { ext: 'Ext.Component', kind: 'cfg', name: 'x', evidence: 'me.x = x;' },
  { ext: 'Ext.Component', kind: 'cfg', name: 'y', evidence: 'me.y = y;' },
];

module.exports = { enums, classes, undocumented };

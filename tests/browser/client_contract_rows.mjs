// Rows of the client contract table (client_contract.test.mjs). Each row:
// setup (twins created as the server creates them), run (the generated
// statement under test, run as a server reply), act (user actions), check
// (a page function) with its expected facts, and posts (the event requests
// that reach the server, waitPosts of them expected). Rows run in order in
// one page; later rows use the form built by the first one.
import assert from 'node:assert/strict';

const C2 = '\x02', C3 = '\x03', C4 = '\x04';

// The field block of an event request: name → value.
function fieldBlock(p) {
  const out = {};
  for (const line of decodeURIComponent(p._fp_ || '').split('&')) {
    const eq = line.indexOf('=');
    if (eq > 0) out[line.slice(0, eq)] = decodeURIComponent(line.slice(eq + 1));
  }
  return out;
}

const evts = (ps) => ps.map((e) => e.p.Evt);

// The form of the generated page: a window (O1) with its form panel (O2) and
// controls, its client object, an Ajax click on the button.
const FORM =
  'var O1=new Ext.window.Window({retfalse:{},onEsc:Ext.emptyFn,layout:"fit",zebFMask:{beforeclose:true},' +
  'title:"Main",width:520,height:420,x:650,y:10,closable:false});O1.nm="O1";' +
  'var O2=new Ext.form.Panel({border:false,uActive:false,tabItems:new Ext.util.MixedCollection(),layout:"absolute"});O2.nm="O2";' +
  'O1.add(O2);' +
  '_cdo_("MainForm");MainForm.ajxS=AjaxSuccess;MainForm.ajxF=AjaxFailure;O1.rootObj=true;MainForm.appRoot="/";' +
  'var O3=new Ext.form.field.Text({id:"e1",name:"O3",x:10,y:10,width:200,enableKeyEvents:true});O3.nm="O3";' +
  'var O4=new Ext.form.field.Text({id:"e2",name:"O4",x:10,y:40,width:200,enableKeyEvents:true});O4.nm="O4";' +
  'var O5=new Ext.form.field.Checkbox({id:"c1",name:"O5",x:10,y:70,boxLabel:"Check"});O5.nm="O5";' +
  'var O6=new Ext.form.field.Date({id:"d1",name:"O6",x:10,y:100,value:_pd_("20240229000000")});O6.nm="O6";' +
  'var O7=new Ext.data.Store({fields:["id","val"],data:[["0","ALi"],["1","Veli"],["2","Selami"]]});O7.nm="O7";' +
  'var O8=new Ext.form.field.ComboBox({id:"k1",name:"O8",x:10,y:130,store:O7,displayField:"val",valueField:"id",' +
  'zebNameValue:true,queryMode:"local",enableKeyEvents:true});O8.nm="O8";' +
  'var O9=new Ext.button.Button({id:"b1",text:"Press",x:10,y:160});O9.nm="O9";' +
  'O2.add([O3,O4,O5,O6,O8,O9]);' +
  '_cdo_("Edit1",O3,null,"MainForm");_cdo_("Edit2",O4,null,"MainForm");' +
  '_cdo_("Button1",O9,null,"MainForm",function(s){s.afterCreateRan=true;});' +
  'O1.show();_axy_(O1);';

// The string grid: store, grid, cell model, hidden field, columns.
const GRID =
  'var O40=new Ext.data.JsonStore({storeId:"O40_id",fields:["id","_x","0","_0","1","_1","2","_2"],' +
  'data:[[0,0,"h0","","h1","","h2",""],[1,0,"a","","b","","c",""],[2]]});O40.nm="O40";' +
  'var O43=new Ext.selection.CellModel({});O43.nm="O43";' +
  'var O41=new Ext.grid.Panel({id:"g41",renderTo:Ext.getBody(),width:300,height:150,store:O40,columns:[],' +
  'columnLines:true,fxCols:1,fxRows:1,fxColor:"#C0C0C0",selModel:O43});O41.nm="O41";O40.grid=O41;O43.grid=O41;' +
  'var O42=new Ext.form.field.Hidden({name:"O42"});O42.nm="O42";O2.add(O42);O41.hidField=O42;O42.grid=O41;' +
  'var O44=new Ext.grid.column.Column({width:60,dataIndex:"0",renderer:_rndcll_});' +
  'var O45=new Ext.grid.column.Column({width:60,dataIndex:"1",renderer:_rndcll_});' +
  'var O46=new Ext.grid.column.Column({width:60,dataIndex:"2",renderer:_rndcll_});' +
  'var O41_Cols=[O44,O45,O46];O41.reconfigure(null,O41_Cols);O41.zebConfigColumns();' +
  'var F12=function(P0,P1,P2,P3){if(P3<0)return false;_cge_(P0);_src_(O42,xlatRecRow(P2,P1),_gcdi_(P0,P3),null,P1);' +
  'if(_ccell_(P0))return;return Ext.xR("This="+P0.nm+"&rr="+xlatRecRow(P2,P1)+"&cc="+P3+""+_gv_(O2),O43,"select")};' +
  'O43.on("select",F12);';

// Clicks an input and selects its whole text, so that typing replaces it.
async function selectText(page, id) {
  await page.click('#' + id);
  await page.waitForFunction((i) => document.activeElement && document.activeElement.id === i, id);
  // Focus handling may still place the caret a moment after the click, so the
  // selection counts only once it has held for a while.
  for (let i = 0; i < 50; i++) {
    await page.evaluate((i) => document.getElementById(i).select(), id);
    await page.waitForTimeout(150);
    const whole = await page.evaluate((i) => {
      const d = document.getElementById(i);
      return document.activeElement === d && d.selectionStart === 0 && d.selectionEnd === d.value.length;
    }, id);
    if (whole) return;
  }
  throw new Error(`the text of ${id} could not be selected`);
}

async function cellBox(page, row, col) {
  return page.evaluate(([r, c]) => {
    const cell = O41.getView().getCell(O40.getById(r), [O44, O45, O46][c]);
    const b = cell.dom.getBoundingClientRect();
    return { x: b.x + b.width / 2, y: b.y + b.height / 2 };
  }, [row, col]);
}

// Whether a mask inside the twin's element is shown, and its message.
const maskFacts = (name) => `(() => {
  const shown = (e) => !!e && getComputedStyle(e).display !== 'none' && getComputedStyle(e).visibility !== 'hidden';
  const m = [...${name}.el.dom.querySelectorAll('.x-mask')].find(shown);
  const msg = [...${name}.el.dom.querySelectorAll('.x-mask-msg')].find(shown);
  return { shown: !!m, text: msg ? msg.textContent : null }; })()`;

export const ROWS = [
  {
    name: '_cdo_ makes the form object and registers twins by name; ajxS, ajxF, rootObj, appRoot',
    setup: FORM,
    check: () => ({
      form: typeof MainForm, ajxS: MainForm.ajxS === AjaxSuccess, ajxF: MainForm.ajxF === AjaxFailure,
      appRoot: MainForm.appRoot, root: O1.rootObj, edit: MainForm.Edit1 === O3, button: MainForm.Button1 === O9,
      afterCreate: O9.afterCreateRan, formOf: O3.zebForm === MainForm,
    }),
    expect: { form: 'object', ajxS: true, ajxF: true, appRoot: '/', root: true, edit: true, button: true,
      afterCreate: true, formOf: true },
  },
  {
    name: '_cdo_ for another twin of a control and for the form\'s own twin',
    run: 'var O10=new Ext.Component({});O10.nm="O10";_cdo_("Edit1",O10,"body","MainForm");_cdo_(null,O2,null,"MainForm");',
    check: () => ({ sub: MainForm.Edit1_body === O10, main: MainForm.Edit1 === O3, self: MainForm.zebSelf === O2 }),
    expect: { sub: true, main: true, self: true },
  },
  {
    name: '_coe_ attaches a listener of the application, also before the twin is registered',
    run: '_coe_(MainForm,"Button1",null,"click",function(sender){sender.appClicks=(sender.appClicks||0)+1});' +
      '_coe_(MainForm,"Later",null,"click",function(sender){sender.appClicks=(sender.appClicks||0)+1});' +
      'var O11=new Ext.button.Button({id:"b2",text:"Later",renderTo:Ext.getBody()});O11.nm="O11";' +
      '_cdo_("Later",O11,null,"MainForm");',
    act: async ({ page }) => { await page.click('#b1'); await page.click('#b2'); },
    check: () => ({ b1: O9.appClicks, b2: O11.appClicks }),
    expect: { b1: 1, b2: 1 },
  },
  {
    name: 'Ext.xR posts the click with the form\'s field values (_gv_): check box, date, combo, text',
    setup: 'var F1=function(P0){return Ext.xR("this="+P0.nm+""+_gv_(O2),O9,"click")};O9.on("click",F1);',
    act: async ({ page }) => page.click('#b1'),
    waitPosts: 1,
    posts: (ps, sid) => {
      assert.deepEqual(evts(ps), ['click']);
      const p = ps[0].p;
      assert.equal(p.Obj, 'O9');
      assert.equal(p.this, 'O9');
      assert.equal(p.IsEvent, '1');
      assert.deepEqual(fieldBlock(p), { O3: '', O4: '', O5: 'false', O6: '20240229000000', O8: '', _S_ID: sid });
    },
  },
  {
    name: '_sfv_ sets a value from the server: not dirty, no change reported back',
    setup: 'var F2=function(P0,P1,P2){return Ext.xR("This="+P0.nm+"&newValue="+_xl_(P1)+"&oldValue="+_xl_(P2)+""+_gv_(O2),O3,"change")};' +
      'O3.on("change",F2);var F3=function(P0){return Ext.xR("This="+P0.nm+""+_gv_(O2),O3,"edited")};O3.on("edited",F3);',
    run: '_sfv_(O3,0,"from server");_sfv_(O5,0,true);_sfv_(O6,0,_pd_("20250102000000"));_sfv_(O8,0,2);',
    check: () => ({ text: O3.getValue(), dirty: O3.isDirty(), check: O5.getValue(), date: O6.getValue().getFullYear(),
      combo: O8.getRawValue(), state: O3.zebSubmitState || 0 }),
    expect: { text: 'from server', dirty: false, check: true, date: 2025, combo: 'Selami', state: 0 },
    posts: (ps) => assert.deepEqual(ps, []),
  },
  {
    name: 'a date field whose text does not read as a date reports no change and is left out of _gv_',
    setup: 'var F20=function(P0,P1,P2){return Ext.xR("This="+P0.nm+"&newValue="+_xl_(P1)+""+_gv_(O2),O6,"change")};' +
      'O6.on("change",F20);',
    act: async ({ page }) => {
      await selectText(page, 'd1-inputEl');
      await page.keyboard.insertText('01/13/2');
      // The change buffer has run once the field has taken the text as seen.
      await page.waitForFunction(() => O6.lastValue === '01/13/2');
    },
    check: () => ({ raw: O6.getRawValue(), sent: decodeURIComponent(_gv_(O2)).includes('O6=') }),
    expect: { raw: '01/13/2', sent: false },
    posts: (ps) => assert.deepEqual(ps, []),
  },
  {
    name: 'the finished date reports one change with its value, under a new submit state',
    act: async ({ page }) => page.keyboard.insertText('024'),
    until: (ps) => ps.some((e) => e.p.Evt === 'change'),
    posts: (ps) => {
      assert.deepEqual(evts(ps), ['change']);
      assert.equal(fieldBlock(ps[0].p).O6, '\x021\x02\x0220240113000000');
    },
  },
  {
    name: 'an emptied date field reports a change and posts empty (no date)',
    act: async ({ page }) => {
      await selectText(page, 'd1-inputEl');
      await page.keyboard.press('Backspace');
    },
    until: (ps) => ps.some((e) => e.p.Evt === 'change'),
    posts: (ps) => {
      assert.deepEqual(evts(ps), ['change']);
      assert.equal(fieldBlock(ps[0].p).O6, '\x022\x02\x02');
    },
  },
  {
    name: 'a date set by the server from an older submit state does not overwrite the user\'s date',
    run: '_sfv_(O6,1,_pd_("20250102000000"));',
    check: () => ({ raw: O6.getRawValue() }),
    expect: { raw: '' },
    posts: (ps) => assert.deepEqual(ps, []),
  },
  {
    name: 'zebNameValue: a chosen combo item goes as its id, marked as a real value',
    check: () => {
      const block = decodeURIComponent(_gv_(O2).slice('&_fp_='.length)).split('&');
      const line = block.find((l) => l.startsWith('O8='));
      return { value: decodeURIComponent(line.slice(3)) };
    },
    expect: { value: `${C4}2${C4}` },
  },
  {
    name: 'typing reports change and, once, edited; the value carries its submit state',
    act: async ({ page }) => {
      await selectText(page, 'e1-inputEl');
      await page.keyboard.type('ab', { delay: 120 });
    },
    until: (ps) => ps.some((e) => e.p.Evt === 'change' && decodeURIComponent(e.p.newValue) === 'ab'),
    posts: (ps) => {
      assert.equal(evts(ps).filter((e) => e === 'edited').length, 1);
      assert.ok(evts(ps).filter((e) => e === 'change').length >= 1);
      const last = fieldBlock(ps[ps.length - 1].p).O3;
      assert.match(last, new RegExp(`^${C2}[0-9A-F]+${C2}${C2}ab$`));
      const change = ps.filter((e) => e.p.Evt === 'change').pop().p;
      assert.equal(decodeURIComponent(change.newValue), 'ab');
    },
  },
  {
    name: '_sfv_ based on an older submit state keeps the user\'s newer text',
    run: '_sfv_(O3,0,"stale");',
    check: () => ({ text: O3.getValue() }),
    expect: { text: 'ab' },
  },
  {
    name: '_rsov_ makes the sent value the unchanged one; _sfv_ with the current state applies',
    act: async ({ page, reply }) => {
      const state = await page.evaluate(() => O3.zebSubmitState);
      await reply(`_rsov_(O3,${state});`);
      await page.evaluate(() => { window.dirtyAfterRsov = O3.isDirty(); });
      await reply(`_sfv_(O3,${state},"server text");`);
    },
    check: () => ({ dirty: window.dirtyAfterRsov, text: O3.getValue() }),
    expect: { dirty: false, text: 'server text' },
  },
  {
    name: '_rfes_ lets the next change report edited again',
    run: '_rfes_(O3);',
    act: async ({ page }) => { await page.click('#e1-inputEl'); await page.keyboard.type('x'); },
    waitPosts: 2,
    posts: (ps) => assert.equal(evts(ps).filter((e) => e === 'edited').length, 1),
  },
  {
    name: '_xl_, _pd_, obj2str and _o2s_ turn values into the texts the server reads',
    check: () => {
      const parts = (d) => (d ? [d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getHours(), d.getMinutes(), d.getSeconds()] : d);
      return {
        date: _xl_(new Date(2024, 1, 29, 13, 45, 0)), bool: _xl_(true), text: _xl_('a&b c'), none: _xl_(null),
        pd14: parts(_pd_('20240229134500')), pd8: parts(_pd_('20240229')), empty: _pd_(''), bad: _pd_('20241332000000'),
        obj: obj2str({ a: 1, d: new Date(2024, 0, 2) }), o2s: decodeURIComponent(_o2s_({ a: 1, b: 2 }, { a: 1, b: 3 })),
      };
    },
    expect: {
      date: '%03d%0320240229134500', bool: '%03b%03true', text: 'a%26b%20c', none: '',
      pd14: [2024, 2, 29, 13, 45, 0], pd8: [2024, 2, 29, 0, 0, 0], empty: null, bad: null,
      obj: '{"a":1,"d":"20240102000000"}', o2s: '{"b":2}',
    },
  },
  {
    name: '_gkc_, _pss_ and _gkp_ report key code, shift bits and the typed character',
    setup: 'var F4=function(P0,P1){return Ext.xR("this="+P0.nm+"&key="+_gkc_(P0,P1)+"&ss="+_pss_(P0,P1)+""+_gv_(O2),O4,"keydown")};' +
      'O4.on("keydown",F4);var F5=function(P0,P1){return Ext.xR("this="+P0.nm+"&char="+_gkp_(P0,P1)+""+_gv_(O2),O4,"keypress")};' +
      'O4.on("keypress",F5);',
    act: async ({ page }) => { await page.click('#e2-inputEl'); await page.keyboard.press('Shift+KeyA'); },
    waitPosts: 3,
    posts: (ps) => {
      const downs = ps.filter((e) => e.p.Evt === 'keydown').map((e) => `${e.p.key}:${e.p.ss}`);
      assert.ok(downs.includes('65:1'), downs.join());
      assert.deepEqual(ps.filter((e) => e.p.Evt === 'keypress').map((e) => decodeURIComponent(e.p.char)), ['A']);
    },
    after: async ({ reply }) => reply('O4.un("keydown",F4);O4.un("keypress",F5);'),
  },
  {
    name: '_gkp_ sends the whole character as UTF-8, also beyond U+FFFF, and nothing for half of one',
    check: () => ({
      e: _gkp_(null, { charCode: 0xE9 }), emoji: _gkp_(null, { charCode: 0x1F600 }), amp: _gkp_(null, { charCode: 38 }),
      half: _gkp_(null, { charCode: 0xD83D }), none: _gkp_(null, { charCode: 0 }),
      upper: _gkp_({ zebCase: 'up' }, { charCode: 0xE9 }),
    }),
    expect: { e: '%C3%A9', emoji: '%F0%9F%98%80', amp: '%26', half: '', none: '', upper: '%C3%89' },
  },
  {
    name: '_asst_ adds the text typed into a combo box to its key events',
    setup: 'var F6=function(P0,P1){return Ext.xR("this="+P0.nm+"&key="+_gkc_(P0,P1)+""+_asst_(P0)+""+_gv_(O2),O8,"keyup")};O8.on("keyup",F6);',
    act: async ({ page }) => {
      await selectText(page, 'k1-inputEl');
      await page.keyboard.type('V');
      await page.keyboard.press('Escape');
    },
    waitPosts: 2,
    posts: (ps) => assert.ok(ps.some((e) => e.p.Evt === 'keyup' && e.p.key === '86' && e.p.text === 'V')),
    after: async ({ reply }) => reply('O8.un("keyup",F6);'),
  },
  {
    name: 'zebCase converts typed text, setFieldStyle shows the case',
    run: 'O4.zebCase="up";O4.setFieldStyle("textTransform:uppercase");',
    act: async ({ page }) => {
      await selectText(page, 'e2-inputEl');
      await page.keyboard.type('mix');
    },
    check: () => ({ value: O4.getValue(), transform: getComputedStyle(O4.inputEl.dom).textTransform }),
    expect: { value: 'MIX', transform: 'uppercase' },
  },
  {
    name: 'zebInpMaskObj masks typed text and values from the server',
    setup: 'var O12=new Ext.form.field.Text({id:"m1",name:"O12",x:250,y:10,width:200,zebInpMaskObj:{mask:"(999) 999-9999"}});O12.nm="O12";' +
      'var O13=new Ext.form.field.Text({id:"m2",name:"O13",x:250,y:40,width:200,zebInpMaskObj:{mask:"99-99",placeholder:"#"}});O13.nm="O13";' +
      'O2.add([O12,O13]);',
    run: '_sfv_(O13,0,"1");',
    act: async ({ page }) => { await page.click('#m1-inputEl'); await page.keyboard.type('5551234567'); },
    check: () => ({ typed: O12.getValue(), server: O13.getValue() }),
    expect: { typed: '(555) 123-4567', server: '1#-##' },
  },
  {
    name: 'setElProp kind 2 sets a DOM attribute',
    run: 'O3.setElProp("title","Hint text",2);',
    check: () => ({ title: O3.el.dom.title }),
    expect: { title: 'Hint text' },
  },
  {
    name: 'setElProp kind 0 styles the element, by name and value or by an object',
    run: 'O9.setElProp("background-color","#FF0000",0);O9.setElProp({"font-style":"italic","font-weight":"bold"},null,0);',
    check: () => {
      const s = getComputedStyle(O9.el.dom);
      return { bg: s.backgroundColor, style: s.fontStyle, weight: s.fontWeight };
    },
    expect: { bg: 'rgb(255, 0, 0)', style: 'italic', weight: '700' },
  },
  {
    name: 'setElProp kind 1 styles the inner elements a selector matches, also those rendered later',
    setup: 'var O14=new Ext.panel.Panel({id:"p14",html:"<span class=\\"late\\">x</span>",width:120,height:60});O14.nm="O14";',
    run: 'O4.setElProp("border","none",1,".x-form-trigger-wrap");O14.setElProp({"color":"#00FF00"},null,1,".late");' +
      'O14.render(Ext.getBody());',
    check: () => ({
      border: getComputedStyle(O4.el.dom.querySelector('.x-form-trigger-wrap')).borderTopStyle,
      late: getComputedStyle(O14.el.dom.querySelector('.late')).color,
    }),
    expect: { border: 'none', late: 'rgb(0, 255, 0)' },
  },
  {
    name: 'setElProp kind 3 styles an element the twin names, also by a dotted path',
    run: 'O9.setElProp("backgroundImage","url(\\"data:image/gif;base64,R0lGODlhAQABAAAAACw=\\")",3,null,false,"btnIconEl");' +
      'O1.setElProp("cursor","move",3,null,false,"header.titleCmp");',
    check: () => ({
      icon: O9.btnIconEl.dom.style.backgroundImage.includes('data:image/gif'),
      cursor: getComputedStyle(O1.header.titleCmp.el.dom).cursor,
    }),
    expect: { icon: true, cursor: 'move' },
  },
  {
    name: 'setElProp kind 4 styles the input field, kind 5 every element that matches now',
    run: 'O3.setElProp("text-align","right",4);O2.setElProp({"color":"#0000FF"},null,5,".x-form-cb-label");',
    check: () => ({
      align: getComputedStyle(O3.inputEl.dom).textAlign,
      label: getComputedStyle(O5.el.dom.querySelector('.x-form-cb-label')).color,
    }),
    expect: { align: 'right', label: 'rgb(0, 0, 255)' },
  },
  {
    name: 'setElProp before rendering waits for the element',
    setup: 'var O15=new Ext.form.field.Text({id:"t15",name:"O15",width:150});O15.nm="O15";',
    run: 'O15.setElProp("title","later",2,null,false,"inputEl");O15.setElProp("background-color","#00FF00",0);O15.render(Ext.getBody());',
    check: () => ({ title: O15.inputEl.dom.title, bg: getComputedStyle(O15.el.dom).backgroundColor }),
    expect: { title: 'later', bg: 'rgb(0, 255, 0)' },
  },
  {
    name: 'setBodyProp styles a panel\'s body',
    run: 'O14.setBodyProp("background-color","#0000FF");',
    check: () => ({ bg: getComputedStyle(O14.body.dom).backgroundColor }),
    expect: { bg: 'rgb(0, 0, 255)' },
  },
  {
    name: 'setFieldStyle with CSS text; before rendering it adds to the configured field style',
    setup: 'var O16=new Ext.form.field.Text({id:"t16",fieldStyle:"text-align:right",width:100});O16.nm="O16";',
    run: 'O3.setFieldStyle("background-color:#FF0000;background-image:none");O16.setFieldStyle("textTransform:lowercase");' +
      'O16.render(Ext.getBody());',
    check: () => {
      const a = getComputedStyle(O3.inputEl.dom), b = getComputedStyle(O16.inputEl.dom);
      return { bg: a.backgroundColor, image: a.backgroundImage, align: b.textAlign, transform: b.textTransform };
    },
    expect: { bg: 'rgb(255, 0, 0)', image: 'none', align: 'right', transform: 'lowercase' },
  },
  {
    name: 'setIconCls on a button and on a component without an icon of its own',
    run: 'O9.setIconCls("zeb-test-icon");var O17=new Ext.Component({renderTo:Ext.getBody(),html:"c"});O17.setIconCls("abc");',
    check: () => ({ button: O9.btnIconEl.hasCls('zeb-test-icon'), plain: O17.iconCls }),
    expect: { button: true, plain: 'abc' },
  },
  {
    name: '_ssz_ with an undefined height keeps the height',
    setup: 'var O18=new Ext.panel.Panel({renderTo:Ext.getBody(),width:100,height:60,title:"S"});O18.nm="O18";',
    run: '_ssz_(O18,150,undefined);',
    check: () => ({ w: O18.getWidth(), h: O18.getHeight() }),
    expect: { w: 150, h: 60 },
  },
  {
    name: '_ssz_ with an undefined width keeps the width',
    run: '_ssz_(O18,undefined,80);',
    check: () => ({ w: O18.getWidth(), h: O18.getHeight() }),
    expect: { w: 150, h: 80 },
  },
  {
    name: '_sps_ keeps a null coordinate and counts from a relative twin',
    setup: 'var O19=new Ext.Component({floating:true,shadow:false,html:"f",width:20,height:20});O19.show();',
    run: '_sps_(O4,30,null,false,null);_sps_(O19,5,7,false,O9);',
    check: () => {
      const a = O19.getXY(), b = O9.getXY();
      return { local: O4.getPosition(true), rel: [a[0] - b[0], a[1] - b[1]] };
    },
    expect: { local: [30, 40], rel: [5, 7] },
    after: async ({ reply }) => reply('O19.destroy();'),
  },
  {
    name: '_ffc_ focuses a twin',
    run: '_ffc_(O4);',
    check: () => ({ focused: document.activeElement === O4.inputEl.dom }),
    expect: { focused: true },
  },
  {
    name: 'addToTab puts twins into the form\'s tab order',
    run: 'O3.tabIndex=1;O3.addToTab(10);O4.tabIndex=2;O4.addToTab(20);O8.tabIndex=3;O8.addToTab(30);',
    check: () => ({
      keys: [10, 20, 30].map((k) => O2.tabItems.getByKey(k) && O2.tabItems.getByKey(k).nm), tab: O4.inputEl.dom.tabIndex,
    }),
    expect: { keys: ['O3', 'O4', 'O8'], tab: 2 },
  },
  {
    name: 'navigate keys move the focus in tab order and report submit',
    run: 'O2.gNavigate={e:true,c:true,gn:{k:13,s:0},gs:{k:13,s:4}};' +
      'O2.on("submit",function(p){p.submitted=(p.submitted||0)+1});',
    act: async ({ page }) => {
      await page.click('#e1-inputEl');
      await page.keyboard.press('Enter');
      await page.keyboard.press('Control+Enter');
    },
    check: () => ({ focus: document.activeElement.id, submitted: O2.submitted }),
    expect: { focus: 'e2-inputEl', submitted: 1 },
    after: async ({ reply }) => reply('O2.gNavigate={};'),
  },
  {
    name: 'monitored keys and key preview make the form panel report keys',
    run: 'O2.mKeys={e:true,a:[{ks:112,ke:123,h:false}]};O2.on("keydown",function(p,k,s){p.keys=(p.keys||[]).concat([k+":"+s])});',
    act: async ({ page, reply }) => {
      await page.click('#e1-inputEl');
      await page.keyboard.press('F2');
      await page.keyboard.press('KeyA');
      await reply('O2.keyprv=true;');
      await page.keyboard.press('KeyB');
    },
    check: () => ({ keys: O2.keys }),
    expect: { keys: ['113:0', '66:0'] },
    after: async ({ reply }) => reply('O2.mKeys={};O2.keyprv=false;'),
  },
  {
    name: '_cwk_ and _dko_ keep the browser from acting on the chosen keys and the context menu',
    run: '_cwk_();_dko_({BS:true,F5:true,rClick:true});',
    act: async ({ page }) => {
      await page.evaluate(() => {
        window.keyLog = [];
        window.addEventListener('keydown', (e) => keyLog.push(e.key + ':' + e.defaultPrevented));
        window.addEventListener('contextmenu', (e) => keyLog.push('menu:' + e.defaultPrevented));
        document.activeElement.blur();
      });
      await page.keyboard.press('Backspace');
      await page.keyboard.press('F5');
      await page.keyboard.press('Escape');
      await page.mouse.click(5, 880, { button: 'right' });
    },
    check: () => ({ log: keyLog }),
    expect: { log: ['Backspace:true', 'F5:true', 'Escape:false', 'menu:true'] },
    after: async ({ reply }) => reply('_cwk_();'),
  },
  {
    name: '_saf_ makes a form the active one',
    run: '_saf_(O1);',
    check: () => ({ active: zebVars._activeForm === O1, win: O1.uActive, panel: O2.uActive }),
    expect: { active: true, win: true, panel: true },
  },
  {
    name: '_sdf_ deactivates it',
    run: '_sdf_(O1);',
    check: () => ({ active: zebVars._activeForm, win: O1.uActive, panel: O2.uActive }),
    expect: { active: null, win: false, panel: false },
  },
  {
    name: '_axy_ brings a window back into the browser window',
    setup: 'var O20=new Ext.window.Window({title:"Far",width:200,height:100,x:3000,y:2000});O20.show();',
    run: '_axy_(O20);',
    check: () => {
      const b = O20.getBox();
      return { inside: b.x >= 0 && b.y >= 0 && b.x + b.width <= window.innerWidth && b.y + b.height <= window.innerHeight };
    },
    expect: { inside: true },
    after: async ({ reply }) => reply('O20.destroy();'),
  },
  {
    name: 'addLoginResizeEvent keeps the login window centred',
    setup: 'var O21=new Ext.window.Window({title:"Login",width:200,height:100});O21.show();O21.center();',
    run: 'addLoginResizeEvent(O21);',
    act: async ({ page }) => page.setViewportSize({ width: 1000, height: 700 }),
    check: () => {
      const b = O21.getBox();
      return { x: Math.abs(b.x - (window.innerWidth - b.width) / 2) <= 1, y: Math.abs(b.y - (window.innerHeight - b.height) / 2) <= 1 };
    },
    expect: { x: true, y: true },
    after: async ({ page, reply }) => { await reply('O21.destroy();'); await page.setViewportSize({ width: 1200, height: 900 }); },
  },
  {
    name: 'showBrowserWarning shows nothing in a supported browser',
    run: 'showBrowserWarning("Your browser is not supported.<br />You may experience compatibility issues.");',
    check: () => ({ shown: Ext.Msg.isVisible() }),
    expect: { shown: false },
  },
  {
    name: '_gci_ reports browser and system bits and the window size',
    check: () => {
      const m = /^br=(\d+);os=(\d+);bv=(\d+);ww=(\d+);wh=(\d+)$/.exec(_gci_());
      return { chrome: !!m && (Number(m[1]) & 1) === 1, linux: !!m && (Number(m[2]) & 1) === 1, ww: m && Number(m[4]) === innerWidth };
    },
    expect: { chrome: true, linux: true, ww: true },
  },
  {
    name: 'the twin members zebVars and zebSyncObj hold what the start-up page assigns',
    check: () => ({
      vars: ['_extVer', '_zebAsync', '_maskScrollable', 'fModernToolkitBig', '_timers', '_mFrm_', '_loginFrm', '_vport', 'gNavigate', 'mKeys']
        .filter((k) => !(k in zebVars)),
      sync: ['fMode', 'fModeAdvLog', 'errShow', 'errText', 'errRetryText', 'errTextColor', 'errAfterRetry', 'isTouch']
        .filter((k) => !(k in zebSyncObj)),
      ext: zebVars._extVer, fMode: zebSyncObj.fMode, sid: _S_ID.slice(0, 6),
    }),
    expect: { vars: [], sync: [], ext: '6.2.0', fMode: false, sid: '_S_ID=' },
  },
  {
    name: 'showMask covers a twin with a message',
    run: 'O14.showMask("Wait...");',
    check: new Function(`return ${maskFacts('O14')};`),
    expect: { shown: true, text: 'Wait...' },
  },
  {
    name: 'hideMask uncovers it',
    run: 'O14.hideMask();',
    check: new Function(`return ${maskFacts('O14')};`),
    expect: { shown: false, text: null },
  },
  {
    name: '_shmask_ shows the twin\'s screen mask with its colour and opacity; no message when asked',
    run: 'O14.zebMask={ldMask:true,maskMsg:"Busy",maskWaitData:false,maskUseMsg:true,maskAttribs:{color:"#FFFFFF",opacity:0.3}};' +
      '_shmask_(O14,false,true);',
    check: new Function(`const f = ${maskFacts('O14')}; const m = O14.el.dom.querySelector('.x-mask');
      return { shown: f.shown, text: f.text, opacity: getComputedStyle(m).opacity, bg: getComputedStyle(m).backgroundColor };`),
    expect: { shown: true, text: null, opacity: '0.3', bg: 'rgb(255, 255, 255)' },
  },
  {
    name: '_hdmask_ hides it',
    run: '_hdmask_(O14,true);',
    check: new Function(`return ${maskFacts('O14')};`),
    expect: { shown: false, text: null },
  },
  {
    name: 'zebMask: the twin\'s screen mask covers it while its event request runs',
    setup: 'O9.zebMask.ldMask=true;O9.zebMask.maskMsg="Sending";O9.zebMask.maskUseMsg=true;' +
      'var F7=function(P0){return Ext.xR("this="+P0.nm,O9,"slow")};O9.on("click",F7);',
    act: async ({ page, release }) => {
      await page.click('#b1');
      await page.waitForFunction(() => {
        return [...O9.el.dom.querySelectorAll('.x-mask')].some((m) => getComputedStyle(m).display !== 'none');
      });
      await release('slow');
    },
    check: new Function(`const f = ${maskFacts('O9')}; return { shown: f.shown, replied: !!window.slowReplied };`),
    expect: { shown: false, replied: true },
    after: async ({ reply }) => reply('O9.un("click",F7);O9.un("click",F1);O9.zebMask={};'),
  },
  {
    name: 'retfalse and zebFMask: the close tool only asks the server',
    setup: 'var O22=new Ext.window.Window({retfalse:{},zebFMask:{beforeclose:true},title:"Ask",width:200,height:100,x:300,y:500});' +
      'O22.nm="O22";var F8=function(P0){return Ext.xR("this="+P0.nm,O22,"beforeclose")};O22.on("beforeclose",F8);' +
      'O22.show();O22.retfalse.beforeclose=1;',
    act: async ({ page }) => {
      const id = await page.evaluate(() => O22.down('tool[type=close]').el.dom.id);
      await page.click('#' + id);
    },
    waitPosts: 1,
    check: () => ({ open: O22.isVisible() && !O22.destroyed }),
    expect: { open: true },
    posts: (ps) => assert.deepEqual(evts(ps), ['beforeclose']),
  },
  {
    name: 'retfalse and zebFMask: a close by the server passes without a request',
    run: 'O22.retfalse.beforeclose=0;O22.close();',
    check: () => ({ closed: !!O22.destroyed }),
    expect: { closed: true },
    posts: (ps) => assert.deepEqual(ps, []),
  },
  {
    name: 'retfalse of any twin: a cancelled tab activation is asked for, showMask on the owner',
    setup: 'var O23=new Ext.tab.Panel({renderTo:Ext.getBody(),width:300,height:100,items:[{title:"One",id:"tab1"},{title:"Two",id:"tab2"}]});' +
      'var O24=O23.items.getAt(1);O24.nm="O24";O24.retfalse.beforeactivate=1;' +
      'var F9=function(P0){if(P0.retfalse.beforeactivate==1)P0.showMask("Wait",P0.ownerCt);' +
      'return Ext.xR("this="+P0.nm+"&ba="+P0.retfalse.beforeactivate,O24,"beforeactivate")};O24.on("beforeactivate",F9);',
    act: async ({ page }) => {
      const id = await page.evaluate(() => O24.tab.el.dom.id);
      await page.click('#' + id);
    },
    waitPosts: 1,
    check: () => ({ active: O23.getActiveTab().id,
      masked: [...O23.el.dom.querySelectorAll('.x-mask')].some((m) => getComputedStyle(m).display !== 'none') }),
    expect: { active: 'tab1', masked: true },
    posts: (ps) => assert.deepEqual(ps.map((e) => `${e.p.Evt}:${e.p.ba}`), ['beforeactivate:1']),
  },
  {
    name: 'retfalse: the server allows the activation',
    run: 'O24.hideMask();O24.retfalse.beforeactivate=0;O23.setActiveTab(O24);',
    waitPosts: 1,
    check: () => ({ active: O23.getActiveTab().id }),
    expect: { active: 'tab2' },
    posts: (ps) => assert.deepEqual(ps.map((e) => `${e.p.Evt}:${e.p.ba}`), ['beforeactivate:0']),
  },
  {
    name: 'ajaxRequest with an object, an array or notSeq; its fifth argument sends no sequence number',
    run: 'ajaxRequest(O1,"cinfo",{ci:_gci_()});ajaxRequest(O14,"resize",["w="+O14.getWidth(),"h="+O14.getHeight()]);' +
      'ajaxRequest(O1,"timer",{idle:1,notSeq:1});ajaxRequest(O1,"callback",{ButtonID:"ok"},undefined,true);',
    waitPosts: 4,
    posts: (ps) => {
      const by = Object.fromEntries(ps.map((e) => [e.p.Evt, e.p]));
      assert.match(decodeURIComponent(by.cinfo.ci), /^br=\d+;os=\d+;bv=\d+;ww=\d+;wh=\d+$/);
      assert.ok('_seq_' in by.cinfo);
      assert.equal(by.resize.w, '120');
      assert.equal(by.resize.Obj, 'O14');
      assert.equal(by.timer.idle, '1');
      assert.ok(!('_seq_' in by.timer) && !('notSeq' in by.timer));
      assert.equal(by.callback.ButtonID, 'ok');
      assert.ok(!('_seq_' in by.callback));
    },
  },
  {
    name: 'ajaxRequestNoParams sends an empty event',
    run: 'ajaxRequestNoParams(O1,"_dummy_");',
    waitPosts: 1,
    posts: (ps) => {
      assert.deepEqual(evts(ps), ['_dummy_']);
      assert.equal(ps[0].p.Obj, 'O1');
      assert.ok('_seq_' in ps[0].p);
    },
  },
  {
    name: '_coxe_ hooks the framework: beforeajax may cancel a twin\'s request',
    run: '_coxe_(MainForm,"Edit2",null,"beforeAjax",function(s,e){return e!=="blocked"});' +
      'ajaxRequest(O4,"blocked",{a:1});ajaxRequest(O4,"passed",{a:2});',
    waitPosts: 1,
    posts: (ps) => assert.deepEqual(evts(ps), ['passed']),
    after: async ({ reply }) => reply('O4.zebHooks={};'),
  },
  {
    name: 'Ext.xReq posts to the URL given',
    run: 'Ext.xReq("/session/Method","a=1",O1,"m");',
    waitPosts: 1,
    posts: (ps) => {
      assert.equal(ps[0].path, '/session/Method');
      assert.equal(ps[0].p.a, '1');
      assert.equal(ps[0].p.Evt, 'm');
    },
  },
  {
    name: 'AjaxSuccess runs a reply, AjaxFailure reports a failed one',
    run: 'AjaxSuccess({responseText:"window.viaSuccess=42;"},{url:"/HandleEvent"});AjaxFailure({status:500,statusText:"Internal"},{});',
    check: () => ({ ran: window.viaSuccess, shown: Ext.Msg.isVisible(), text: Ext.Msg.msg && Ext.Msg.msg.getEl().dom.textContent }),
    expect: { ran: 42, shown: true, text: 'Communication Error' },
    after: async ({ reply }) => reply('Ext.Msg.hide();'),
  },
  {
    name: '_ifrm_ adds the hidden callback frame once',
    run: '_ifrm_("FRM_test");_ifrm_("FRM_test");',
    check: () => ({ count: document.getElementsByName('FRM_test').length,
      visibility: getComputedStyle(document.getElementsByName('FRM_test')[0]).visibility }),
    expect: { count: 1, visibility: 'hidden' },
  },
  {
    name: 'zebDelete destroys a twin that is not a component and forgets its timer',
    setup: 'var O25=new Ext.util.TaskRunner({interval:20});O25.zebStop=function(){this.stopAll()};zebVars._timers["O25"]=O25;' +
      'window.ticks=0;O25.start({run:function(){ticks++},interval:20});var O26=new Ext.data.Store({fields:["a"]});O26.nm="O26";',
    act: async ({ page, reply, settle }) => {
      await page.waitForFunction(() => ticks > 0);
      await reply('zebDelete(O25);zebDelete(O26);window.ticksAtDelete=ticks;');
      await settle(100);
    },
    check: () => ({ timer: 'O25' in zebVars._timers, stopped: ticks === ticksAtDelete, store: !!O26.destroyed }),
    expect: { timer: false, stopped: true, store: true },
  },
  {
    name: 'addDocked docks an item on a panel; a plain container takes it as an item',
    setup: 'var O27=new Ext.panel.Panel({renderTo:Ext.getBody(),width:200,height:100,title:"Dock"});' +
      'var O28=new Ext.toolbar.Toolbar({dock:"top",items:[{text:"t"}]});' +
      'var O29=new Ext.container.Container({renderTo:Ext.getBody(),width:100,height:40});var O30=new Ext.Component({html:"d"});',
    run: 'O27.addDocked(O28);O29.addDocked(O30);',
    check: () => ({ docked: O27.getDockedItems('toolbar').length, item: O29.items.contains(O30), shown: O28.rendered }),
    expect: { docked: 1, item: true, shown: true },
  },
  {
    name: 'initDraggable before rendering waits for the twin; _sdrg_ switches dragging off and on',
    setup: 'var O31=new Ext.container.Container({renderTo:Ext.getBody(),layout:"absolute",width:600,height:160,id:"abs31"});' +
      'var O32=new Ext.form.field.Text({draggable:{},constrain:true,x:300,y:10,width:100});O32.nm="O32";',
    run: 'if(O32.liquidLayout)O32.initDraggable();O31.add(O32);',
    act: async ({ page, reply }) => {
      await page.waitForFunction(() => !!O32.dd);
      await reply('_sdrg_(O32,false);');
      await page.evaluate(() => { window.ddOff = O32.dd.disabled; });
      await reply('_sdrg_(O32,true);');
    },
    check: () => ({ dd: !!O32.dd, off: window.ddOff, on: !O32.dd.disabled }),
    expect: { dd: true, off: true, on: true },
  },
  {
    name: 'a drag ends with the enddrag event and the new position',
    setup: 'var O33=new Ext.panel.Panel({id:"drag33",title:"Drag",width:120,height:60,draggable:{},x:10,y:10});O33.nm="O33";' +
      'O31.add(O33);var F13=function(P0,P1,P2){return Ext.xR("this="+P0.nm+"&x="+P1+"&y="+P2,O33,"enddrag")};O33.on("enddrag",F13);',
    act: async ({ page }) => {
      const b = await page.evaluate(() => { const r = O33.header.el.dom.getBoundingClientRect(); return [r.x + 20, r.y + 5]; });
      await page.mouse.move(b[0], b[1]);
      await page.mouse.down();
      for (let i = 1; i <= 10; i++) await page.mouse.move(b[0] + 5 * i, b[1] + 3 * i);
      await page.mouse.up();
    },
    waitPosts: 1,
    posts: (ps) => {
      assert.deepEqual(evts(ps), ['enddrag']);
      assert.equal(ps[0].p.x, '60');
      assert.equal(ps[0].p.y, '40');
    },
  },
  {
    name: 'plain components report click and mousedown (position, button) from their element',
    setup: 'var O34=new Ext.Component({id:"plain34",renderTo:Ext.getBody(),html:"plain",width:80,height:30,style:"background:#eee"});' +
      'O34.nm="O34";var F10=function(P0){return Ext.xR("this="+P0.nm,O34,"click")};O34.on("click",F10);' +
      'var F11=function(P0,P1,P2,P3){return Ext.xR("This="+P0.nm+"&X="+P1+"&Y="+P2+"&B="+P3,O34,"mousedown")};O34.on("mousedown",F11);',
    act: async ({ page }) => {
      await page.click('#plain34', { position: { x: 5, y: 6 } });
      await page.click('#plain34', { position: { x: 7, y: 8 }, button: 'right' });
    },
    waitPosts: 3,
    posts: (ps) => assert.deepEqual(ps.map((e) => e.p.Evt === 'click' ? 'click' : `${e.p.Evt}:${e.p.X},${e.p.Y},${e.p.B}`),
      ['mousedown:5,6,0', 'click', 'mousedown:7,8,2']),
  },
  {
    name: 'entering and leaving a plain component count once for the whole element',
    setup: 'var O38=new Ext.Component({id:"plain38",renderTo:Ext.getBody(),width:120,height:40,' +
      'html:"<div id=\\"in38\\" style=\\"margin:10px;height:20px;background:#ccc\\">in</div>"});O38.nm="O38";' +
      'var F14=function(P0){return Ext.xR("this="+P0.nm,O38,"mouseover")};O38.on("mouseover",F14);' +
      'var F15=function(P0){return Ext.xR("this="+P0.nm,O38,"mouseout")};O38.on("mouseout",F15);',
    act: async ({ page }) => {
      await page.hover('#plain38', { position: { x: 2, y: 2 } });
      await page.hover('#in38', { position: { x: 5, y: 5 } });
      await page.hover('#plain38', { position: { x: 115, y: 2 } });
      await page.mouse.move(900, 880);
    },
    waitPosts: 2,
    posts: (ps) => assert.deepEqual(evts(ps), ['mouseover', 'mouseout']),
  },
  {
    name: 'a destroyed twin leaves its form\'s object',
    run: 'O11.destroy();',
    check: () => ({ later: 'Later' in MainForm, edit: MainForm.Edit1 === O3 }),
    expect: { later: false, edit: true },
  },
  {
    name: 'a beforeinit hook sees the config before the twin is built',
    run: 'var O35=new Ext.Component({renderTo:Ext.getBody(),beforeinit:function(sender,config){config.html="from beforeinit"}});',
    check: () => ({ text: O35.el.dom.textContent }),
    expect: { text: 'from beforeinit' },
  },
  {
    name: 'the clear button plug-in empties its field',
    setup: 'var O36=new Ext.form.field.Text({id:"t36",renderTo:Ext.getBody(),width:150,value:"abc",' +
      'plugins:[Ext.create("Ext.ux.field.plugin.Clearable",{})]});O36.nm="O36";',
    act: async ({ page }) => page.click('#t36 .x-zeb-clear-btn'),
    check: () => ({ value: O36.getValue(), shown: O36.el.dom.querySelector('.x-zeb-clear-btn').style.display !== 'none' }),
    expect: { value: '', shown: false },
  },
  {
    name: '_injic_ puts an image on a trigger of an edit',
    setup: 'var O37=new Ext.form.field.Text({id:"t37",renderTo:Ext.getBody(),width:150,triggers:{t1:{cls:"x-form-trigger-btn",id:"t1"}}});',
    run: '_injic_(O37,"t37-trigger-t1","data:image/gif;base64,R0lGODlhAQABAAAAACw=");',
    check: () => ({ image: O37.getTrigger('t1').el.dom.style.backgroundImage }),
    expect: { image: 'url("data:image/gif;base64,R0lGODlhAQABAAAAACw=")' },
  },
  {
    name: 'grid: _rndcll_ renders cells, fixed cells in the fixed colour; zebConfigColumns links the columns',
    setup: GRID,
    check: () => {
      const cell = (r, c) => getComputedStyle(O41.getView().getCell(O40.getById(r), [O44, O45, O46][c]).dom).backgroundColor;
      return { fixed: cell(1, 0), plain: cell(1, 1) !== 'rgb(192, 192, 192)', ogrid: O44.ogrid === O41 };
    },
    expect: { fixed: 'rgb(192, 192, 192)', plain: true, ogrid: true },
  },
  {
    name: 'grid: _srd_ sets a cell with its attributes',
    run: '_srd_(O40,"1","2","hello","{b:\'#FF0000\',fc:\'#0000FF\',fts:\'font-weight:bold\',fcls:\'zebmark\'}");',
    check: () => {
      const el = O41.getView().getCell(O40.getById(1), O46).dom, s = getComputedStyle(el);
      return { value: O40.getById(1).get('2'), bg: s.backgroundColor, color: getComputedStyle(el.firstChild).color,
        weight: getComputedStyle(el.firstChild).fontWeight, cls: el.classList.contains('zebmark'), dirty: O40.getById(1).dirty };
    },
    expect: { value: 'hello', bg: 'rgb(255, 0, 0)', color: 'rgb(0, 0, 255)', weight: '700', cls: true, dirty: false },
  },
  {
    name: 'grid: _srd_ with an empty column blanks the row',
    run: '_srd_(O40,"1","",null);',
    check: () => { const r = O40.getById(1); return [r.get('0'), r.get('1'), r.get('2'), r.get('_2')]; },
    expect: ['', '', '', ''],
  },
  {
    name: 'grid: a cell click sets the current cell (_cge_, _src_, _gcdi_, _ccell_) and reports select',
    act: async ({ page }) => {
      const c = await cellBox(page, 2, 2);
      await page.mouse.click(c.x, c.y);
    },
    waitPosts: 1,
    posts: (ps) => {
      assert.deepEqual(evts(ps), ['select']);
      assert.equal(ps[0].p.rr, '2');
      assert.equal(fieldBlock(ps[0].p).O42, `${C3}2${C3}2${C3}`);
    },
  },
  {
    name: 'grid: a fixed cell sets the current cell but is not reported',
    act: async ({ page }) => {
      const c = await cellBox(page, 0, 1);
      await page.mouse.click(c.x, c.y);
    },
    check: () => ({ value: O42.getValue() }),
    expect: { value: `${C3}0${C3}1${C3}` },
    posts: (ps) => assert.deepEqual(ps, []),
  },
  {
    name: 'grid: a selection goes as the rows after "["',
    run: '_src_(O42,null,null,false,[O40.getAt(1),O40.getAt(2)]);',
    check: () => ({ value: O42.getValue() }),
    expect: { value: `${C3}2${C3}-100${C3}[1,2` },
  },
  {
    name: 'grid: xlatRow, xlatRecRow, _getrno_ and _rno2arr_ give record numbers and row ids',
    setup: 'var O47=new Ext.data.Store({fields:["id","0","_0","_r"],data:[{id:5,"0":"x","_r":12}]});O47.dbgrid=true;',
    check: () => ({
      xlat: xlatRow({ record: O47.getAt(0), rowIdx: 0 }), rec: xlatRecRow(0, O40.getAt(2)), none: _getrno_(null),
      arr: _rno2arr_([O47.getAt(0), O40.getAt(1)]),
    }),
    expect: { xlat: 12, rec: 2, none: -1, arr: [12, 1] },
  },
  {
    name: 'grid: a data-set grid\'s rows go by key: _gkey_, the key as the current cell\'s parameters, the selection as keys',
    setup: 'var O60=new Ext.data.Store({fields:["id","0","_r"],data:[{id:7,"0":"a","_r":1},{id:"ks%41b","0":"b","_r":2}]});',
    check: () => {
      const facts = { key: _gkey_(O60.getAt(1)), plain: _gkey_(O60.getAt(0)), none: _gkey_(O40.getAt(1)) };
      _src_(O42, 5, 0, null, O60.getAt(0));
      facts.current = O42.getValue();
      _src_(O42, null, null, false, [O60.getAt(0), O60.getAt(1)]);
      facts.selection = O42.getValue();
      return facts;
    },
    expect: { key: 'ks%2541b', plain: '7', none: '', current: `${C3}1${C3}0${C3}7${C3}`,
      selection: `${C3}2${C3}-100${C3}ks%41b${C3}[7,ks%41b` },
  },
  {
    name: 'grid: number cells and their editor write fractions with the page\'s decimal separator',
    run: 'Ext.util.Format.decimalSeparator=",";',
    check: () => {
      const ed = Ext.create({ xtype: 'zebnumberfield', renderTo: Ext.getBody() });
      ed.setValue(3.5);
      const facts = { cell: _rndcll_.call({ ct: 'float', dataIndex: '9' }, 3.5, {}, O40.getById(2)),
        whole: _rndcll_.call({ ct: 'number', dataIndex: '9' }, 1234, {}, O40.getById(2)), raw: ed.getRawValue() };
      ed.setRawValue('3,5x');
      facts.typed = ed.getValue();
      ed.destroy();
      Ext.util.Format.decimalSeparator = '.';
      return facts;
    },
    expect: { cell: '3,5', whole: '1234', raw: '3,5', typed: '3,5x' },
  },
  {
    name: 'grid: _ce_, checkFixed, _gmf_ and _ae_ for cell editing',
    run: 'O40.getById(2).set("1","zz");',
    check: () => {
      const rec = O40.getById(2);
      const facts = {
        can: _ce_({ grid: O41, column: O45, record: rec }), fixed: checkFixed({ grid: O41, column: O44, record: rec }),
        free: checkFixed({ grid: O41, column: O45, record: rec }), changes: _gmf_(rec),
      };
      O45.rdonly = true;
      facts.readOnly = _ce_({ grid: O41, column: O45, record: rec });
      O45.rdonly = false;
      _ae_({ record: rec });
      facts.dirty = rec.dirty;
      return facts;
    },
    expect: { can: true, fixed: true, free: false, changes: '{"1":"zz"}', readOnly: false, dirty: false },
  },
  {
    name: 'grid: _fixmultis_ links the selection model, _shf_ focuses the grid, _expnd_ without groups does nothing',
    run: '_fixmultis_(O41);_shf_(O41);',
    check: () => ({ sm: O41.getSelectionModel().grid === O41, focus: O41.el.dom.contains(document.activeElement),
      expand: _expnd_(O40, O40.getAt(0)) }),
    expect: { sm: true, focus: true, expand: false },
  },
  {
    name: 'grid: _rndECcll_ encodes, _rndclldmy_ keeps the value, _rndcll_ honours allowHTML, dates and check columns',
    check: () => {
      const meta = () => ({});
      const rec = O40.getById(2);
      return {
        enc: _rndECcll_.call(O46, '<b>x</b>', meta(), rec), dmy: _rndclldmy_('<i>y</i>'),
        html: _rndcll_.call(O46, '<b>x</b>', meta(), rec),
        noHtml: _rndcll_.call({ allowHTML: false, dataIndex: '9' }, '<b>x</b>', meta(), rec),
        date: _rndcll_.call({ ct: 'date', dataIndex: '9' }, new Date(2024, 1, 29), meta(), rec),
        check: /x-grid-checkcolumn-checked/.test(_rndcll_.call({ checkColumn: true, dataIndex: '9' }, true, meta(), rec)),
        blank: _rndcll_.call(O46, '', meta(), rec),
      };
    },
    expect: { enc: '&lt;b&gt;x&lt;/b&gt;', dmy: '<i>y</i>', html: '<b>x</b>', noHtml: '&lt;b&gt;x&lt;/b&gt;',
      date: '02/29/2024', check: true, blank: '&#160;' },
  },
  {
    name: 'grid: a data-set grid shows its load mask while the store loads',
    setup: 'var O48=new Ext.data.Store({fields:[],proxy:{type:"ajax",url:"/griddata",actionMethods:{read:"POST"},' +
      'reader:{type:"json",responseType:""}},remoteSort:true});O48.nm="O48";' +
      'var O49=new Ext.grid.Panel({renderTo:Ext.getBody(),width:300,height:120,store:O48,viewConfig:{loadMask:false},columns:[{dataIndex:"0",text:"c0",renderer:_rndcll_}],' +
      'loadDataMask:{ldMask:true,maskMsg:"Loading data...",maskUseMsg:true,maskAttribs:{color:"#FFFFFF"}}});O48.grid=O49;',
    run: 'O48.load();',
    check: new Function(`return ${maskFacts('O49')};`),
    expect: { shown: true, text: 'Loading data...' },
  },
  {
    name: 'grid: the load mask goes when the rows arrive',
    act: async ({ release }) => release('griddata'),
    check: new Function(`const f = ${maskFacts('O49')}; const r = O48.getAt(0); return { shown: f.shown, rows: O48.getCount(), first: r && r.get('0') };`),
    expect: { shown: false, rows: 3, first: 'r0' },
  },
  {
    name: 'zebMask with maskWaitData stays until the data requests the reply started are done',
    setup: 'var O51=new Ext.data.Store({fields:[],proxy:{type:"ajax",url:"/griddata",actionMethods:{read:"POST"},' +
      'reader:{type:"json",responseType:""}}});var O52=new Ext.button.Button({id:"b52",text:"Data",renderTo:Ext.getBody(),' +
      'zebMask:{ldMask:true,maskWaitData:true,maskUseMsg:false}});O52.nm="O52";' +
      'var F16=function(P0){return Ext.xR("this="+P0.nm,O52,"waitdata")};O52.on("click",F16);',
    act: async ({ page, release, settle }) => {
      await page.click('#b52');
      await page.waitForFunction(() => O51.isLoading());
      await settle(100);
      await page.evaluate(() => { window.maskedWhileLoading = [...O52.el.dom.querySelectorAll('.x-mask')]
        .some((m) => getComputedStyle(m).display !== 'none'); });
      await release('griddata');
    },
    check: new Function(`const f = ${maskFacts('O52')}; return { during: window.maskedWhileLoading, after: f.shown, rows: O51.getCount() };`),
    expect: { during: true, after: false, rows: 3 },
  },
  {
    name: '_clat_ stops the transport before the page is replaced',
    run: '_clat_();ajaxRequest(O1,"afterclat",{});',
    check: () => ({ stopped: zebSyncObj.stopped }),
    expect: { stopped: true },
    posts: (ps) => assert.deepEqual(ps, []),
  },
];

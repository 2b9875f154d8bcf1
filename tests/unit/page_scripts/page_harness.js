// Runs the document-creation scripts in a fake window and reports, as JSON,
// what one scenario observed. Usage: node page_harness.js <folder> <scenario>
'use strict'
const fs = require('fs')
const path = require('path')
const vm = require('vm')

const [folder, scenario] = process.argv.slice(2)
const scripts = fs.readdirSync(folder).filter((name) => name.endsWith('.js')).sort()
const readText = (name) => fs.existsSync(path.join(folder, name)) ? fs.readFileSync(path.join(folder, name), 'utf8') : ''
const emitScript = readText('emit.txt')

function makeWindow({ subframe = false } = {}) {
  const posted = []
  let nextRandom = 1000
  const location = { href: 'mervolt://localhost/index.html' }
  const window = {
    console,
    setTimeout,
    location,
    crypto: { getRandomValues: (array) => { array[0] = nextRandom++; return array } },
    addEventListener: () => {},
    document: {
      readyState: 'complete',
      body: { addEventListener: () => {} },
      addEventListener: () => {},
      querySelector: () => null
    },
    webkit: { messageHandlers: { mervolt: { postMessage: (text) => posted.push(text) } } }
  }
  window.window = window
  window.parent = subframe ? { location: { href: 'mervolt://localhost/outer.html' } } : window
  const context = vm.createContext(window)
  for (const name of scripts) {
    vm.runInContext(fs.readFileSync(path.join(folder, name), 'utf8'), context)
  }
  const messages = () => posted.filter((text) => !text.startsWith('__WEBVIEW_')).map((text) => JSON.parse(text))
  return { window, context, posted, messages }
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 10))

const scenarios = {
  async load() {
    const page = makeWindow()
    return { messages: page.messages() }
  },
  async subframe() {
    const page = makeWindow({ subframe: true })
    const w = page.window
    return {
      ipc: typeof w.ipc,
      ipcFunction: typeof w.__MERVOLT_IPC__,
      invoke: typeof w.__MERVOLT_INVOKE__,
      posted: page.messages().length
    }
  },
  async permission() {
    const page = makeWindow()
    const before = page.window.Notification.permission
    const query = page.messages()[0]
    vm.runInContext(`window['_${query.callback}'](false)`, page.context)
    await settle()
    let assignable = true
    try { page.window.Notification.permission = 'granted' } catch (e) { assignable = false }
    return { before, after: page.window.Notification.permission, assignable }
  },
  async protectedProperties() {
    const page = makeWindow()
    const w = page.window
    const original = w.ipc
    const outcome = vm.runInContext(`(() => {
      const tries = []
      try { window.ipc = { postMessage() {} }; tries.push('assigned') } catch (e) { tries.push('threw') }
      try { tries.push(delete window.ipc ? 'deleted' : 'kept') } catch (e) { tries.push('threw') }
      try { window.ipc.postMessage = () => {}; tries.push('member replaced') } catch (e) { tries.push('threw') }
      try { window.__MERVOLT_PATTERN__.pattern = 'x' } catch (e) {}
      return tries
    })()`, page.context)
    return {
      sameIpc: w.ipc === original,
      frozenIpc: Object.isFrozen(w.ipc),
      frozenPattern: Object.isFrozen(w.__MERVOLT_PATTERN__),
      pattern: JSON.stringify(w.__MERVOLT_PATTERN__),
      ipcFunctionFrozen: Object.isFrozen(w.__MERVOLT_IPC__),
      outcome
    }
  },
  async keyHidden() {
    const page = makeWindow()
    const w = page.window
    const key = page.messages()[0].__mervoltInvokeKey
    const texts = Object.getOwnPropertyNames(w).map((name) => {
      const value = w[name]
      if (typeof value === 'function') return Function.prototype.toString.call(value)
      try { return JSON.stringify(value) || '' } catch (e) { return '' }
    })
    return { leaked: texts.some((text) => text.includes(key)) }
  },
  async invoke() {
    const page = makeWindow()
    const w = page.window
    const before = page.messages().length
    const result = vm.runInContext(`(() => {
      const out = {}
      window.__MERVOLT_INVOKE__('greet', { name: new Map([['first', 1], ['second', [2]]]) })
        .then((value) => { out.resolved = value })
      window.__MERVOLT_INVOKE__(5).catch((error) => { out.rejected = error.message })
      return out
    })()`, page.context)
    const sent = page.messages().slice(before)
    const greet = sent[0]
    vm.runInContext(`window['_${greet.callback}']('hello')`, page.context)
    await settle()
    return {
      sent,
      resolved: result.resolved,
      rejected: result.rejected,
      callbacksLeft: [greet.callback, greet.error].filter((id) => ('_' + id) in w)
    }
  },
  async emit() {
    const page = makeWindow()
    const calls = []
    let nextId = 7
    const names = JSON.parse(fs.readFileSync(path.join(folder, 'names.json'), 'utf8'))
    const internals = page.window.__MERVOLT_INTERNALS__
    const listen = (label, tag) => {
      const id = internals.transformCallback((event) => calls.push({ tag, id: event.id, payload: event.payload }))
      const all = (page.window[names.listeners] = page.window[names.listeners] || {})
      ;(all['mervolt://resize'] = all['mervolt://resize'] || []).push({ id: nextId++, windowLabel: label, handler: id })
    }
    listen(null, 'any')
    listen('main', 'main')
    listen('other', 'other')
    vm.runInContext(emitScript, page.context)
    return { calls }
  },
  // The shell's listen scripts add listeners 7 and 8, its unlisten script
  // drops 7; an emit after each shows who hears.
  async listenUnlisten() {
    const page = makeWindow()
    const heard = []
    let round = 'listened'
    for (const id of [7, 8]) {
      page.window['_' + id] = (event) => heard.push({ round, id: event.id, payload: event.payload })
    }
    vm.runInContext(readText('listen.txt'), page.context)
    vm.runInContext(emitScript, page.context)
    round = 'unlistened'
    vm.runInContext(readText('unlisten.txt'), page.context)
    vm.runInContext(emitScript, page.context)
    return { heard }
  }
}

scenarios[scenario]().then((result) => process.stdout.write(JSON.stringify(result)))

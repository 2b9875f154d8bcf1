import { mount } from '@vue/test-utils'
import { nextTick } from 'vue'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import App from '../src/App.vue'
import { SLICE_BYTES } from '../src/fingerprint.js'
import TermsModal from '../src/components/TermsModal.vue'
import ReminderModal from '../src/components/ReminderModal.vue'
import { ControlledReader } from './controlledReader.js'

const { toClipboard } = vi.hoisted(() => ({ toClipboard: vi.fn() }))
vi.mock('../src/clipboard.js', () => ({ useClipboard: () => ({ toClipboard }) }))

const EMPTY_DIGEST = '0xe3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855'
const ABC_DIGEST = '0xba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad'
const COPY = '複製碼'
const COPIED = '已複製'
const AGREEMENT_REMINDER = '請勾選免責聲明條款'
const TYPE_REMINDER = '暫不支持該文件類型'

let wrapper
let log
let errorLog

beforeEach(() => {
  log = vi.spyOn(console, 'log').mockImplementation(() => {})
  errorLog = vi.spyOn(console, 'error').mockImplementation(() => {})
  ControlledReader.reads = []
  wrapper = mount(App, { attachTo: document.body })
})

afterEach(() => {
  wrapper.unmount()
  document.body.innerHTML = ''
  vi.restoreAllMocks()
  vi.unstubAllGlobals()
  toClipboard.mockReset()
})

const byId = (id) => document.getElementById(id)
const hashBox = () => byId('hashValue')
const copyLabel = () => wrapper.find('.copyCode button').text()
const rowNames = () => wrapper.findAll('.filesListStyle .uploadedFiles').map((span) => span.element.textContent)
const isShown = (dialog) => wrapper.findComponent(dialog).find('.modal').exists()
const reminderText = () => (isShown(ReminderModal) ? wrapper.findComponent(ReminderModal).find('p').text() : null)
const logLines = (label) => log.mock.calls.filter(([first]) => first === label)

async function clickAgreement() {
  byId('modeYes').click()
  await nextTick()
}

// jsdom takes an input's files only as a FileList, which no script can make,
// so the chosen files stand on the element itself; clearing the input's value
// clears them, as in a browser.
function setChosenFiles(input, files) {
  let chosen = files
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set
  Object.defineProperty(input, 'files', { configurable: true, get: () => chosen })
  Object.defineProperty(input, 'value', {
    configurable: true,
    get: () => (chosen.length > 0 ? `C:\\fakepath\\${chosen[0].name}` : ''),
    set(text) {
      setValue.call(input, text)
      chosen = []
    },
  })
}

async function choose(...files) {
  const input = byId('fileInput')
  setChosenFiles(input, files)
  input.dispatchEvent(new Event('change'))
  await nextTick()
}

async function chooseAndHash(name, content = 'abc') {
  await choose(new File([content], name))
  await vi.waitFor(() => expect(hashBox().value).not.toBe(''))
}

async function copy() {
  await wrapper.find('.copyCode button').trigger('click')
  await vi.waitFor(() => Promise.resolve())
  await nextTick()
}

async function remove() {
  await wrapper.find('.btnRemove').trigger('click')
}

describe('start', () => {
  it('shows no file, an empty box, the copy label, an unticked box and no dialog', () => {
    expect(rowNames()).toEqual([])
    expect(hashBox().value).toBe('')
    expect(copyLabel()).toBe(COPY)
    expect(byId('modeYes').checked).toBe(false)
    expect(isShown(TermsModal)).toBe(false)
    expect(isShown(ReminderModal)).toBe(false)
  })

  // Blanks are part of these texts; a reformatted template loses them easily.
  it.each([
    ['.title > div:first-child', ' 生成hash碼 '],
    ['.title > div:last-child', ' 幫助 '],
    ['#uploadButton', '請選擇文件'],
    ['#modeYes + div', '《免責聲明條款》'],
  ])('%s reads %j', (selector, text) => {
    expect(wrapper.find(selector).element.textContent).toBe(text)
  })

  it('puts the plain text " 我已閱讀並同意" between the agreement box and the terms link', () => {
    const agreementBox = byId('modeYes')
    expect(agreementBox.nextSibling.nodeType).toBe(Node.TEXT_NODE)
    expect(agreementBox.nextSibling.textContent).toBe(' 我已閱讀並同意')
    expect(agreementBox.closest('label')).toBe(null)
  })

  it('offers the dialog filter on a single-file input', () => {
    const input = byId('fileInput')
    expect(input.getAttribute('accept')).toBe('.ofd,.docx,.jpg,.pdf')
    expect(input.hasAttribute('multiple')).toBe(false)
  })
})

describe('upload box gate', () => {
  // Stands in for the engine: a click on the input opens the open-file
  // dialog and bubbles up; a click request during that dispatch is ignored.
  function watchDialogOpenings() {
    const input = byId('fileInput')
    const openings = vi.fn()
    let dispatching = false
    input.click = () => {
      if (dispatching) return
      dispatching = true
      openings()
      input.dispatchEvent(new MouseEvent('click', { bubbles: true }))
      dispatching = false
    }
    return openings
  }

  it.each([
    ['never ticked', 0, 0, AGREEMENT_REMINDER],
    ['ticked', 1, 1, null],
    ['ticked and unticked', 2, 0, AGREEMENT_REMINDER],
  ])('with the agreement box %s', async (_, agreementClicks, expectedOpenings, expectedReminder) => {
    const openings = watchDialogOpenings()
    for (let i = 0; i < agreementClicks; i++) await clickAgreement()
    await wrapper.find('.fileUpload').trigger('click')
    expect(openings).toHaveBeenCalledTimes(expectedOpenings)
    expect(reminderText()).toBe(expectedReminder)
  })

  it('shows the agreement reminder again after a type reminder changed the text', async () => {
    await choose(new File(['x'], 'notes.txt'))
    await wrapper.findComponent(ReminderModal).find('button').trigger('click')
    await wrapper.find('.fileUpload').trigger('click')
    expect(reminderText()).toBe(AGREEMENT_REMINDER)
  })
})

describe('choosing a file', () => {
  it('shows the row, then the fingerprint, and logs the extension and the box', async () => {
    await chooseAndHash('report.pdf')
    expect(rowNames()).toEqual(['report.pdf'])
    expect(hashBox().value).toBe(ABC_DIGEST)
    expect(log.mock.calls).toEqual([
      ['获取选中的文件类型', '.pdf'],
      ['文件的hash值', ABC_DIGEST],
    ])
  })

  it('fingerprints an empty file', async () => {
    await chooseAndHash('empty.docx', '')
    expect(hashBox().value).toBe(EMPTY_DIGEST)
  })

  it.each(['bundle.7z', 'image.png', 'backup.tar.gz', '.gz', 'data.zst'])(
    'accepts %s, which the dialog filter hides',
    async (name) => {
      await chooseAndHash(name)
      expect(rowNames()).toEqual([name])
      expect(reminderText()).toBe(null)
    },
  )

  it.each([
    ['notes.txt', '.txt'],
    ['README', 'README'],
    ['archive.', '.'],
    ['photo.JPG', '.JPG'],
    ['report.Pdf', '.Pdf'],
  ])('rejects %s and leaves row, box and label alone', async (name, extension) => {
    await chooseAndHash('kept.pdf')
    toClipboard.mockResolvedValue({})
    await copy()
    log.mockClear()

    await choose(new File(['other'], name))
    expect(reminderText()).toBe(TYPE_REMINDER)
    expect(log.mock.calls).toEqual([['获取选中的文件类型', extension]])
    expect(rowNames()).toEqual(['kept.pdf'])
    expect(hashBox().value).toBe(ABC_DIGEST)
    expect(copyLabel()).toBe(COPIED)
    expect(byId('fileInput').files[0].name).toBe(name)
  })

  it('changes nothing when the selection holds no file', async () => {
    await chooseAndHash('kept.pdf')
    log.mockClear()
    await choose()
    expect(rowNames()).toEqual(['kept.pdf'])
    expect(hashBox().value).toBe(ABC_DIGEST)
    expect(log).not.toHaveBeenCalled()
    expect(reminderText()).toBe(null)
  })

  it('shows markup in a file name as text', async () => {
    const name = '<img src=x onerror=alert(1)><b>x</b>.pdf'
    await choose(new File([''], name))
    const span = wrapper.find('.uploadedFiles').element
    expect(span.textContent).toBe(name)
    expect(span.children).toHaveLength(0)
  })

  it('keeps row and fingerprint when the agreement box is unticked', async () => {
    await clickAgreement()
    await chooseAndHash('report.pdf')
    await clickAgreement()
    expect(rowNames()).toEqual(['report.pdf'])
    expect(hashBox().value).toBe(ABC_DIGEST)
  })
})

describe('reads that are still running', () => {
  beforeEach(() => vi.stubGlobal('FileReader', ControlledReader))

  const reads = () => ControlledReader.reads
  // Lets the page run until it waits for the next read again.
  const nextRead = (count) => vi.waitFor(() => expect(reads()).toHaveLength(count))
  const twoSlices = (name) => new File([new Uint8Array(SLICE_BYTES + 1)], name)

  it('empties the box and resets the label as soon as a new file is accepted', async () => {
    await choose(new File(['abc'], 'first.pdf'))
    await reads()[0].complete()
    await vi.waitFor(() => expect(hashBox().value).toBe(ABC_DIGEST))
    toClipboard.mockResolvedValue({})
    await copy()
    await choose(new File(['second'], 'second.pdf'))
    expect(hashBox().value).toBe('')
    expect(copyLabel()).toBe(COPY)
    expect(rowNames()).toEqual(['second.pdf'])
  })

  it.each([
    ['another file is accepted', () => choose(new File(['abc'], 'second.pdf')), ABC_DIGEST],
    ['the file is removed', remove, ''],
  ])('stops at once when %s: the running read is aborted and no further slice is read', async (_, change, expectedBox) => {
    await choose(twoSlices('first.zip'))
    await reads()[0].complete()
    await nextRead(2)
    await change()
    expect(reads()[1].aborted).toBe(true)
    // A load that comes all the same is ignored too.
    await reads()[1].complete()
    if (expectedBox) await reads()[2].complete()
    await vi.waitFor(() => expect(hashBox().value).toBe(expectedBox))
    await new Promise((resolve) => setTimeout(resolve, 100))
    expect(reads()).toHaveLength(expectedBox ? 3 : 2)
    expect(hashBox().value).toBe(expectedBox)
    expect(logLines('文件的hash值')).toEqual(expectedBox ? [['文件的hash值', expectedBox]] : [])
    expect(errorLog).not.toHaveBeenCalled()
  })

  it('lets the accepted file finish when a rejected file is chosen meanwhile', async () => {
    await choose(new File(['abc'], 'kept.7z'))
    await choose(new File(['x'], 'notes.tar'))
    expect(reminderText()).toBe(TYPE_REMINDER)
    expect(reads()[0].aborted).toBe(false)
    await reads()[0].complete()
    await vi.waitFor(() => expect(hashBox().value).toBe(ABC_DIGEST))
    expect(rowNames()).toEqual(['kept.7z'])
    expect(log.mock.calls).toEqual([
      ['获取选中的文件类型', '.7z'],
      ['获取选中的文件类型', '.tar'],
      ['文件的hash值', ABC_DIGEST],
    ])
  })

  // An empty file is read like any other: a file that is gone, or has bytes
  // now, gets no fingerprint of zero bytes.
  it.each([
    ['ends early (shrunk after it was chosen)', 'abc', (read) => read.complete({ bytesMissing: 1 })],
    ['fails (moved after it was chosen)', 'abc', (read) => read.fail('NotFoundError')],
    ['of an empty file fails (moved after it was chosen)', '', (read) => read.fail('NotFoundError')],
    ['of an empty file gives bytes (written after it was chosen)', '', (read) => read.complete({ bytesAdded: 3 })],
  ])('writes no fingerprint and no console line when the read %s', async (_, content, endRead) => {
    await choose(new File([content], 'moved.pdf'))
    await nextRead(1)
    await endRead(reads()[0])
    await new Promise((resolve) => setTimeout(resolve, 100))
    expect(hashBox().value).toBe('')
    expect(rowNames()).toEqual(['moved.pdf'])
    expect(copyLabel()).toBe(COPY)
    expect(log.mock.calls).toEqual([['获取选中的文件类型', '.pdf']])
    expect(errorLog).not.toHaveBeenCalled()
  })

  it('leaves the box empty when a read never completes', async () => {
    await choose(new File(['x'], 'stuck.pdf'))
    expect(rowNames()).toEqual(['stuck.pdf'])
    expect(hashBox().value).toBe('')
    expect(logLines('文件的hash值')).toEqual([])
  })
})

describe('copy', () => {
  it('does nothing with an empty box', async () => {
    await copy()
    expect(toClipboard).not.toHaveBeenCalled()
    expect(copyLabel()).toBe(COPY)
  })

  it.each([
    ['the fingerprint', null, ABC_DIGEST],
    ['an edited box', 'edited by hand', 'edited by hand'],
    ['a box of blanks', '   ', '   '],
  ])('passes %s alone to the wrapper', async (_, edit, expected) => {
    await chooseAndHash('report.pdf')
    if (edit !== null) hashBox().value = edit
    toClipboard.mockResolvedValue({})
    await copy()
    expect(toClipboard.mock.calls).toEqual([[expected]])
    expect(copyLabel()).toBe(COPIED)
  })

  it('puts the label back when a copy fails after one that worked', async () => {
    await chooseAndHash('report.pdf')
    toClipboard.mockResolvedValueOnce({}).mockRejectedValueOnce({})
    await copy()
    expect(copyLabel()).toBe(COPIED)
    await copy()
    expect(copyLabel()).toBe(COPY)
  })
})

describe('remove', () => {
  it('empties row, box and input and resets the label', async () => {
    await chooseAndHash('report.pdf')
    toClipboard.mockResolvedValue({})
    await copy()
    await remove()
    expect(rowNames()).toEqual([])
    expect(hashBox().value).toBe('')
    expect(byId('fileInput').value).toBe('')
    expect(byId('fileInput').files).toHaveLength(0)
    expect(copyLabel()).toBe(COPY)
  })

  it('lets the same file be chosen and hashed again', async () => {
    const file = new File(['abc'], 'report.pdf')
    await choose(file)
    await vi.waitFor(() => expect(hashBox().value).toBe(ABC_DIGEST))
    await remove()
    await choose(file)
    await vi.waitFor(() => expect(hashBox().value).toBe(ABC_DIGEST))
    expect(logLines('文件的hash值')).toHaveLength(2)
  })
})

describe('dialogs on the screen', () => {
  it('opens the terms from the link without ticking the agreement box, and closes them only by the button', async () => {
    await wrapper.find('#modeYes + div').trigger('click')
    expect(isShown(TermsModal)).toBe(true)
    expect(byId('modeYes').checked).toBe(false)
    const terms = wrapper.findComponent(TermsModal)
    await terms.find('.modal').trigger('click')
    expect(isShown(TermsModal)).toBe(true)
    await terms.find('button').trigger('click')
    expect(isShown(TermsModal)).toBe(false)
  })

  it('closes only the reminder when both are open; the reminder comes later in the document', async () => {
    await wrapper.find('#modeYes + div').trigger('click')
    await wrapper.find('.fileUpload').trigger('click')
    const overlays = wrapper.findAll('.modal')
    expect(overlays.map((overlay) => overlay.find('button').text())).toEqual(['關閉', '確認'])
    await wrapper.findComponent(ReminderModal).find('button').trigger('click')
    expect(isShown(ReminderModal)).toBe(false)
    expect(isShown(TermsModal)).toBe(true)
  })
})

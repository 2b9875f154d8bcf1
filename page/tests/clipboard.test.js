import ClipboardJS from 'clipboard'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { useClipboard } from '../src/clipboard.js'

afterEach(() => {
  vi.restoreAllMocks()
  document.body.innerHTML = ''
})

describe('toClipboard', () => {
  it('resolves with the success report of a copy of the text', async () => {
    const report = await useClipboard().toClipboard('0xabc')
    expect(report.action).toBe('copy')
    expect(report.text).toBe('0xabc')
  })

  it('rejects with the error report when nothing was copied', async () => {
    await expect(useClipboard().toClipboard('')).rejects.toMatchObject({ action: 'copy' })
  })

  it.each([
    ['the body when none is given', () => undefined, () => document.body],
    ['the given container', () => document.body.appendChild(document.createElement('section')), (given) => given],
  ])('copies from a temporary field inside %s', async (_, makeContainer, expectedParent) => {
    const container = makeContainer()
    const parents = []
    const observer = new MutationObserver((records) => {
      for (const record of records) {
        for (const node of record.addedNodes) {
          if (node.tagName === 'TEXTAREA') parents.push(record.target)
        }
      }
    })
    observer.observe(document.body, { childList: true, subtree: true })
    await useClipboard().toClipboard('text', container)
    await Promise.resolve()
    observer.disconnect()
    expect(parents).toEqual([expectedParent(container)])
  })

  it.each([
    ['success', 'text'],
    ['error', ''],
  ])('copies within the call, leaves nothing behind and destroys the instance on %s', async (_, text) => {
    const destroy = vi.spyOn(ClipboardJS.prototype, 'destroy')
    const before = document.body.innerHTML
    let settled = false
    const copy = useClipboard().toClipboard(text).finally(() => { settled = true })
    // The button was clicked and taken out before the call returned.
    expect(document.body.innerHTML).toBe(before)
    expect(destroy).toHaveBeenCalledTimes(1)
    expect(settled).toBe(false)
    await copy.catch(() => {})
    expect(settled).toBe(true)
  })
})

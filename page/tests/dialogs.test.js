import { mount } from '@vue/test-utils'
import { describe, expect, it } from 'vitest'
import TermsModal from '../src/components/TermsModal.vue'
import ReminderModal from '../src/components/ReminderModal.vue'

const dialogs = [
  ['TermsModal', TermsModal, ' 關閉 '],
  ['ReminderModal', ReminderModal, ' 確認 '],
]

describe.each(dialogs)('%s', (_, Dialog, buttonText) => {
  it.each([
    ['left out', {}],
    ['false', { isOpen: false }],
  ])('puts only a comment node into the document when isOpen is %s', (__, props) => {
    const wrapper = mount(Dialog, { props })
    expect(wrapper.element.nodeType).toBe(Node.COMMENT_NODE)
    expect(wrapper.find('.modal').exists()).toBe(false)
  })

  it('shows overlay, box, top area and a bottom bar with its one button', () => {
    const wrapper = mount(Dialog, { props: { isOpen: true } })
    const box = wrapper.find('.modal > .modal-content')
    expect(box.exists()).toBe(true)
    expect(box.findAll(':scope > div').map((div) => div.classes())).toEqual([['top'], ['bottom']])
    const buttons = wrapper.findAll('button')
    expect(buttons).toHaveLength(1)
    expect(buttons[0].classes()).toEqual(['btnBtom'])
    expect(buttons[0].element.textContent).toBe(buttonText)
  })

  it('asks to be closed, with false, only when its button is clicked', async () => {
    const wrapper = mount(Dialog, { props: { isOpen: true } })
    await wrapper.find('.modal').trigger('click')
    await wrapper.find('.modal-content').trigger('click')
    await wrapper.find('.top').trigger('click')
    await wrapper.find('.modal').trigger('keydown', { key: 'Escape' })
    expect(wrapper.emitted('update:isOpen')).toBeUndefined()

    await wrapper.find('button').trigger('click')
    expect(wrapper.emitted('update:isOpen')).toEqual([[false]])
  })

  it('stays open when the parent does not clear its flag', async () => {
    const wrapper = mount(Dialog, { props: { isOpen: true } })
    await wrapper.find('button').trigger('click')
    expect(wrapper.find('.modal').exists()).toBe(true)
  })

  it('builds its elements anew on every opening', async () => {
    const wrapper = mount(Dialog, { props: { isOpen: true } })
    const first = wrapper.find('.modal-content').element
    await wrapper.setProps({ isOpen: false })
    await wrapper.setProps({ isOpen: true })
    expect(wrapper.find('.modal-content').element).not.toBe(first)
  })
})

describe('TermsModal body', () => {
  it('has the heading and nine plain paragraphs, naming the platform and the software', () => {
    const top = mount(TermsModal, { props: { isOpen: true } }).find('.top')
    expect(top.findAll(':scope > *').map((child) => child.element.tagName)).toEqual(['H1', ...Array(9).fill('P')])
    expect(top.find('h1').text()).toBe('Mervolt使用條款')
    const paragraphs = top.findAll('p')
    expect(paragraphs[0].text()).toContain('Tessaly')
    expect(paragraphs[0].text()).toContain('「Mervolt」')
    expect(paragraphs.every((p) => p.element.children.length === 0 && !p.attributes('style'))).toBe(true)
    expect(top.find('a').exists()).toBe(false)
  })
})

describe('ReminderModal text', () => {
  it.each([
    ['an empty text', '', ''],
    ['markup', '<b>x</b> & <script>alert(1)</script>', '<b>x</b> & <script>alert(1)</script>'],
    ['a line break', 'one\ntwo', 'one\ntwo'],
  ])('shows %s as plain text', (_, text, shown) => {
    const wrapper = mount(ReminderModal, { props: { isOpen: true, text } })
    const paragraph = wrapper.find('.top p')
    expect(paragraph.element.textContent).toBe(shown)
    expect(paragraph.element.children).toHaveLength(0)
  })

  it('follows a text that changes while open', async () => {
    const wrapper = mount(ReminderModal, { props: { isOpen: true, text: 'first' } })
    await wrapper.setProps({ text: 'second' })
    expect(wrapper.find('.top p').text()).toBe('second')
  })

  it('has the heading "提醒", left-aligned like its message', () => {
    const top = mount(ReminderModal, { props: { isOpen: true, text: 'x' } }).find('.top')
    expect(top.find('h3').text()).toBe('提醒')
    expect(top.find('h3').attributes('style')).toContain('text-align: left')
    expect(top.find('p').attributes('style')).toContain('text-align: left')
  })
})

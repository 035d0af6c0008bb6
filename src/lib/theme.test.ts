import { beforeEach, describe, expect, it } from 'vitest'
import { applyDarkModeEffect } from './theme'

const themeColorMetas = () => document.head.querySelectorAll<HTMLMetaElement>('meta[name="theme-color"]')

describe('applyDarkModeEffect', () => {
  beforeEach(() => {
    document.head.innerHTML = ''
    document.documentElement.className = 'dark'
  })

  it('creates one theme-color element and reuses it on the next call', () => {
    applyDarkModeEffect(false)
    expect(document.documentElement.classList.contains('dark')).toBe(false)
    expect([...themeColorMetas()].map((meta) => meta.content)).toEqual(['#f9fafb'])

    applyDarkModeEffect(true)
    expect(document.documentElement.classList.contains('dark')).toBe(true)
    expect([...themeColorMetas()].map((meta) => meta.content)).toEqual(['#111827'])
  })

  it('updates the first existing theme-color element and keeps other root classes', () => {
    document.head.innerHTML = '<meta name="theme-color" content="#111827"><meta name="theme-color" content="#000000">'
    document.documentElement.classList.add('other')
    applyDarkModeEffect(false)
    expect([...themeColorMetas()].map((meta) => meta.content)).toEqual(['#f9fafb', '#000000'])
    expect(document.documentElement.className).toBe('other')
  })
})

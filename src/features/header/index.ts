export { Header, type HeaderProps } from './components/Header'

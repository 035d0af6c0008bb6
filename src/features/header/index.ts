export { Header, type HeaderProps } from './components/header'
